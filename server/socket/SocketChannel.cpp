/*
 * Keeps the open websocket sessions and routes their JSON messages. Upgrade registers a session,
 * OnText answers pings and sign-ins itself and hands room tasks to a handler set from outside, and
 * OnEnded takes the session out again. sessions_ owns the sessions, while byUser_ holds raw
 * pointers into it and perAddress_ counts them, so the three must change together. No lock guards
 * these maps, so calls must not overlap. Sweep needs to be called from time to time to end idle
 * sockets.
 */
#include "server/socket/SocketChannel.h"

#include <algorithm>

#include "engine/platform/Log.h"
#include "server/api/JsonText.h"
#include "server/records/UserRecord.h"
#include "server/util/ClientAddress.h"
#include "server/util/LogText.h"

namespace server {

namespace websocket = boost::beast::websocket;

namespace {
constexpr int64_t kMsPerDay = 24LL * 60 * 60 * 1000;
}  // namespace

SocketChannel::SocketChannel(ServerContext& server) : server_(server) {
    const ServerSettings& s = server.settings;
    limits_.maxFrameBytes = std::size_t(s.socketMaxFrameBytes);
    limits_.messagesPerSecond = s.socketMessagesPerSecond;
    limits_.sendQueue = std::size_t(s.socketSendQueue);
    // The callbacks capture this, so the channel must outlive any event a session can still raise.
    events_.onText = [this](SocketSession& session, std::string text) {
        OnText(session, std::move(text));
    };
    events_.onBinary = [](SocketSession& session) {
        session.SendError("", SocketError::kBadRequest,
                          "Mensagem inválida: o canal aceita apenas texto JSON.");
    };
    events_.onEnded = [this](SocketSession& session) { OnEnded(session); };
}

SocketChannel::~SocketChannel() {
    Shutdown();
}

void SocketChannel::SetRoomTasks(std::set<std::string> tasks, TaskHandler handler,
                                 PeerHandler ended) {
    roomTasks_ = std::move(tasks);
    roomHandler_ = std::move(handler);
    peerEnded_ = std::move(ended);
}

void SocketChannel::Upgrade(boost::asio::ip::tcp::socket socket,
                            boost::beast::http::request<boost::beast::http::string_body> request) {
    boost::system::error_code ec;
    // With the error code form, a peer that has already gone yields an empty address instead of an
    // exception.
    const auto peer = socket.remote_endpoint(ec);
    const std::string address = ec ? std::string() : peer.address().to_string();
    const std::string key = ClientAddressKey(address);
    auto session =
        std::make_shared<SocketSession>(std::move(socket), key, server_.clock, limits_, events_);
    // Registered and counted before Accept, so that OnEnded finds the session and undoes the count
    // however it ends, including the refusal below.
    sessions_[session.get()] = session;
    const int count = ++perAddress_[key];
    session->Accept(std::move(request));
    // The count includes this session: with a limit of 4, the fifth socket sees 5 and is closed.
    // Accept comes first so that the refusal can carry a websocket close code and a reason.
    if (count > server_.settings.socketsPerAddress ||
        int(sessions_.size()) > server_.settings.maxSockets) {
        engine::Log::Warning("socket " + key + ": over the socket limit, closed");
        session->Close(websocket::close_code::try_again_later,
                       count > server_.settings.socketsPerAddress
                           ? "Conexões demais deste endereço."
                           : "Servidor cheio, tente novamente.");
    }
}

void SocketChannel::OnText(SocketSession& session, std::string text) {
    // Counted before parsing, so malformed frames use up the allowance too. Over drops just this
    // frame; Flood ends the connection.
    const auto rate = session.CountFrame(server_.NowMs());
    if (rate == SocketSession::Rate::Flood) {
        engine::Log::Warning("socket " + session.Address() + ": frame flood, closed");
        session.Close(websocket::close_code::policy_error, "Mensagens demais.");
        return;
    }
    if (rate == SocketSession::Rate::Over) {
        session.SendError("", SocketError::kTooManyRequests,
                          "Mensagens demais: aguarde um pouco antes de enviar outras.");
        return;
    }
    const auto parsed = JsonText::Parse(text);
    // The single key names the task and its value is the payload, as in {"Ping": 7}, which is
    // answered with "Pong" and 7. Requiring exactly one key makes begin() below valid and
    // unambiguous.
    if (!parsed || !parsed->is_object() || parsed->size() != 1) {
        session.SendError("", SocketError::kBadRequest,
                          "Mensagem inválida: envie um objeto JSON com uma tarefa.");
        return;
    }
    const std::string& task = parsed->begin().key();
    const Json& payload = parsed->begin().value();
    if (task == "Ping") {
        session.Send("Pong", payload.is_number_integer() ? payload : Json(nullptr));
        return;
    }
    if (task == "SetUser") {
        SetUser(session, payload);
        return;
    }
    if (!roomTasks_.contains(task)) {
        session.SendError(task, SocketError::kUnknownTask,
                          "Tarefa desconhecida: " + LogText::Printable(task, 40));
        return;
    }
    if (session.UserId() == 0) {
        session.SendError(task, SocketError::kAuth, "Entre na sua conta antes de jogar.");
        return;
    }
    // A session ended since the sign-in (a new password, a reset) starts
    // nothing new; answers within a match go on without a store look-up.
    if ((task == "EnterRoom" || task == "SendInvites") && !SessionLive(session)) {
        EndSession(session);
        return;
    }
    // Passes the owning pointer, so the handler can keep the peer beyond this call. The handler is
    // empty before SetRoomTasks and after Shutdown, and tasks are then dropped.
    if (roomHandler_) roomHandler_(Find(session), task, payload);
}

void SocketChannel::SetUser(SocketSession& session, const Json& payload) {
    if (!payload.is_string()) {
        session.SendError("SetUser", SocketError::kBadRequest,
                          "Mensagem inválida: \"SetUser\" leva o token da sessão.");
        return;
    }
    const auto userId = server_.store.Sessions().Find(payload.get<std::string>(), server_.NowMs(),
                                                      server_.settings.sessionDays * kMsPerDay);
    // A token without a session and a session whose user no longer exists end the same way, with a
    // logout.
    const auto user = userId ? server_.store.Users().FindById(*userId) : std::nullopt;
    if (!user) {
        EndSession(session);
        return;
    }
    // A socket stays with its first account. Repeating SetUser for that account skips the
    // registration and just sends fresh user data.
    if (session.UserId() != 0 && session.UserId() != user->id) {
        session.SendError("SetUser", SocketError::kNotAllowed,
                          "Este canal já está ligado a outra conta.");
        return;
    }
    if (session.UserId() == 0) {
        session.SignIn(user->id, payload.get<std::string>());
        byUser_[user->id].insert(&session);
    }
    session.Send("UserInfo", UserRecord::Build(server_.store, *user));
}

bool SocketChannel::SessionLive(SocketSession& session) {
    const auto userId = server_.store.Sessions().Find(session.Token(), server_.NowMs(),
                                                      server_.settings.sessionDays * kMsPerDay);
    // The id is compared as well, so the token must still belong to the account this socket signed
    // in with.
    return userId && *userId == session.UserId();
}

void SocketChannel::EndSession(SocketSession& session) {
    // Sent before Close, so the client is told to log out ahead of the close.
    session.Send("Logout", "Sua sessão expirou ou é inválida. Entre na sua conta novamente.");
    session.Close(websocket::close_code::policy_error, "sessão inválida");
}

void SocketChannel::OnEnded(SocketSession& session) {
    auto it = sessions_.find(&session);
    if (it == sessions_.end()) return;
    // Keeps the session alive after the erase, since the reference is still used below. A second
    // call for the same session finds nothing and returns early, so the address count drops once.
    std::shared_ptr<SocketSession> keep = it->second;
    sessions_.erase(it);
    if (auto a = perAddress_.find(session.Address()); a != perAddress_.end() && --a->second <= 0) {
        perAddress_.erase(a);
    }
    if (session.UserId() != 0) {
        if (auto u = byUser_.find(session.UserId()); u != byUser_.end()) {
            u->second.erase(&session);
            if (u->second.empty()) byUser_.erase(u);
        }
        // Runs last, when the maps no longer list the session, so a handler that calls PeersOf
        // does not get the ended peer back. Sockets that never signed in are not reported.
        if (peerEnded_) peerEnded_(keep);
    }
}

void SocketChannel::Sweep(int64_t nowMs) {
    const int64_t idleMs = server_.settings.socketIdleTimeoutSeconds * 1000LL;
    // Collected first because closing or dropping a session may lead to OnEnded, which erases from
    // sessions_ and would upset the loop over it.
    std::vector<std::shared_ptr<SocketSession>> idle;
    for (const auto& [raw, session] : sessions_) {
        if (nowMs - session->LastHeardMs() > idleMs) idle.push_back(session);
    }
    for (const auto& session : idle) {
        // A socket still silent after its close frame went out is cut.
        if (session->IsOpen()) {
            session->Close(websocket::close_code::going_away, "Tempo de espera esgotado.");
        } else {
            session->Drop();
        }
    }
}

void SocketChannel::Shutdown() {
    // Handlers are cleared first so that no ending session calls out. Moving the map away then
    // makes OnEnded find nothing and return, while the local copy keeps the sessions alive until
    // each is dropped. A second call does nothing more, so the destructor may follow an explicit
    // one.
    roomHandler_ = {};
    peerEnded_ = {};
    auto all = std::move(sessions_);
    sessions_.clear();
    perAddress_.clear();
    byUser_.clear();
    for (const auto& [raw, session] : all) session->Drop();
}

std::vector<std::shared_ptr<SocketPeer>> SocketChannel::PeersOf(int64_t userId) const {
    std::vector<std::shared_ptr<SocketPeer>> peers;
    auto u = byUser_.find(userId);
    if (u == byUser_.end()) return peers;
    for (SocketSession* raw : u->second) {
        // at() relies on each pointer in byUser_ being a key of sessions_ and throws if that is
        // broken. Sessions already closing are left out.
        if (raw->IsOpen()) peers.push_back(sessions_.at(raw));
    }
    return peers;
}

std::vector<int64_t> SocketChannel::SignedInUsers() const {
    std::vector<int64_t> users;
    users.reserve(byUser_.size());
    for (const auto& [userId, sessions] : byUser_) {
        // A user whose sockets are all closing is still in byUser_ until OnEnded runs, but does
        // not count as signed in here.
        if (std::any_of(sessions.begin(), sessions.end(),
                        [](const SocketSession* s) { return s->IsOpen(); })) {
            users.push_back(userId);
        }
    }
    return users;
}

std::shared_ptr<SocketSession> SocketChannel::Find(SocketSession& session) const {
    auto it = sessions_.find(&session);
    return it == sessions_.end() ? nullptr : it->second;
}

}  // namespace server
