/*
 * Takes an "/app" call from its raw body to a single answer. Handle puts the call in a shared
 * Pending, Start finds the session, parses the envelope and runs the function, and Finish turns a
 * result or an exception into the reply, adds the user's waiting instructions, logs and sends it.
 * Refusals before the function runs and failures inside it end in the same Finish, so they share
 * one error form. There is no locking here: calls and late answers must both arrive on the I/O
 * thread.
 */
#include "server/api/ApiDispatcher.h"

#include "engine/platform/Log.h"
#include "server/api/ApiError.h"
#include "server/api/Envelope.h"
#include "server/api/ErrorTypes.h"
#include "server/util/LogText.h"

namespace server {

namespace {
// 86,400,000. The LL matters once it is multiplied by days: 30 days make 2,592,000,000, more than
// a 32-bit int holds.
constexpr int64_t kMsPerDay = 24LL * 60 * 60 * 1000;

ApiReply ErrorReply(const ApiError& error) {
    return {error.Status(), error.ToJson()};
}

// Function names come from outside; keep log lines short and printable.
std::string Printable(std::string_view text) {
    return LogText::Printable(text, 64);
}
}  // namespace

// One call from its start to its answer. Owns what the handler's
// CallContext refers to, so that it outlives an answer that comes later.
struct ApiDispatcher::Pending {
    // The context's fields refer into this envelope, so it must not be replaced once the context
    // exists. Being declared first, it is also destroyed after it.
    Envelope envelope;
    // Empty when the call was refused before its function ran; Finish has to allow for that.
    std::optional<CallContext> context;
    // Whose instructions ride on the answer: the session's user, or the one this call signed in.
    std::optional<int64_t> replyUser;
    std::string function;
    std::string requestId;
    Reply reply;
    bool answered = false;
};

void ApiDispatcher::Handle(const ApiCall& call, Reply reply) {
    auto pending = std::make_shared<Pending>();
    pending->requestId = call.requestId;
    pending->reply = std::move(reply);
    try {
        Start(call, pending);
    } catch (...) {
        // Kept so that Finish can rethrow it inside its own try block, where exceptions are mapped
        // to replies.
        const std::exception_ptr error = std::current_exception();
        // A function may answer and then throw; the caller already has its reply, so the late
        // error is dropped.
        if (!pending->answered)
            Finish(*pending, [error]() -> Json { std::rethrow_exception(error); });
    }
}

ApiReply ApiDispatcher::Handle(const ApiCall& call) {
    std::optional<ApiReply> result;
    // The reply is written to a local, so this overload suits only functions that answer before
    // the inner Handle returns.
    Handle(call, [&result](ApiReply reply) { result = std::move(reply); });
    if (!result) throw std::logic_error("ApiDispatcher: the function answers later");
    return std::move(*result);
}

void ApiDispatcher::Start(const ApiCall& call, const std::shared_ptr<Pending>& pending) {
    std::optional<int64_t> userId;
    // A token without a live session is no error yet: functions open to everyone still run, with
    // no user.
    if (!call.token.empty()) {
        userId = server_.store.Sessions().Find(call.token, server_.NowMs(),
                                               server_.settings.sessionDays * kMsPerDay);
    }
    // Stored before the body is parsed, so that even the refusal of a malformed body is logged
    // with its user and carries that user's instructions.
    pending->replyUser = userId;

    pending->envelope = Envelope::Parse(call.body);
    const Envelope& envelope = pending->envelope;
    pending->function = envelope.function;
    const FunctionTable::Entry* entry = functions_.Find(envelope.function);
    // Comes before the access check, so an unknown name gives 404 whether or not the caller is
    // signed in.
    if (!entry) {
        throw ApiError(404, ErrorType::kUnknownFunction,
                       "Função desconhecida: " + Printable(envelope.function));
    }
    // The text depends on the cause: with no token it asks the user to sign in, with a token that
    // found no session it says the session expired or is invalid.
    if (entry->access == FunctionTable::Access::User && !userId) {
        throw ApiError(401, ErrorType::kAuth,
                       call.token.empty()
                           ? "É necessário entrar na sua conta para continuar."
                           : "Sua sessão expirou ou é inválida. Entre na sua conta novamente.");
    }

    // The token is passed on only when it led to a user, so a function never sees a stale one.
    pending->context.emplace(CallContext{.server = server_,
                                         .fields = envelope.fields,
                                         .userId = userId,
                                         .sessionToken = userId ? call.token : std::string(),
                                         .appVersion = call.version,
                                         .deviceId = call.deviceId,
                                         .requestId = call.requestId,
                                         .clientAddress = call.clientAddress,
                                         .signedInUserId = std::nullopt});
    // The callback shares ownership of pending, which keeps the envelope and context alive for as
    // long as the function holds on to it. A second answer is ignored.
    entry->handler(*pending->context, [this, pending](FunctionTable::Finish finish) {
        if (!pending->answered) Finish(*pending, finish);
    });
}

void ApiDispatcher::Finish(Pending& pending, const FunctionTable::Finish& finish) {
    // Set before anything can throw, so that an exception from the reply callback doesn't make
    // Handle send a second answer.
    pending.answered = true;
    ApiReply reply;
    try {
        reply = {200, finish()};
    } catch (const ApiError& error) {
        // This clause has to precede the general one: ApiError is itself a std::exception and
        // would otherwise become a 500.
        reply = ErrorReply(error);
    } catch (const std::exception& e) {
        engine::Log::Error("app " + pending.requestId + " " + Printable(pending.function) +
                           " failed: " + e.what());
        // The exception's text goes to the log only; the caller gets a fixed message and the
        // request id that finds the log line.
        Json body = ApiError(500, ErrorType::kUnpredicted, ApiError::kUnpredictedMessage).ToJson();
        body["requestId"] = pending.requestId;
        reply = {500, std::move(body)};
    }
    // Read after finish() has run, so a sign-in recorded there counts too.
    if (pending.context && pending.context->signedInUserId) {
        pending.replyUser = pending.context->signedInUserId;
    }

    if (pending.replyUser) {
        std::vector<Json> waiting = server_.instructions.Take(*pending.replyUser);
        if (!waiting.empty()) {
            Json wrapped = Envelope::WithInstructions(waiting, reply.body);
            if (reply.status >= 400) {
                // An error answer stays readable as an error object on its own.
                wrapped["error"] = reply.body.value("error", "");
                wrapped["type"] = reply.body.value("type", "");
            }
            reply.body = std::move(wrapped);
        }
    }
    engine::Log::Info("app " + pending.requestId + " " + Printable(pending.function) + " user=" +
                      (pending.replyUser ? std::to_string(*pending.replyUser) : std::string("-")) +
                      " -> " + std::to_string(reply.status));
    pending.reply(std::move(reply));
}

}  // namespace server
