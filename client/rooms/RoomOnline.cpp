/*
 * Moves the room through one status value: OFF_DISCONNECTED until Connected, OFF while idle, then
 * TRYING_LOBBY, LOBBY and ONGAME. Handlers registered by the constructor receive the channel's
 * messages, test the status (OutOfRoom takes any) and pass the payload on to Lobby, Game or Msg,
 * while the player's actions leave through RoomChannel::Send. Delayed steps hold life_ weakly, and
 * two counters, the enter-room attempt and matchMessages_, let a timer see that it is stale.
 * EndGame, OutOfRoom, ExitRoom and ForceExitRoomBecauseError all end a room at OFF; Disconnected
 * then goes one step further down.
 */
#include "client/rooms/RoomOnline.h"

#include <charconv>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/match/Game.h"
#include "client/net/Server.h"
#include "client/net/ServerFunctions.h"
#include "client/rooms/Lobby.h"
#include "client/rooms/Result.h"
#include "client/rooms/RoomChannel.h"
#include "client/ui/ChestScreen.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// Catches a missing screen here because ForceExitRoomBecauseError still has to tell the server
// after this call; an escaping exception would skip that step and leave the status in the room.
void OpenHome() {
    try {
        ScreenUI::OpenRootScreen("Home");
    } catch (const std::out_of_range& e) {
        engine::Log::Error(std::string("RoomOnline: cannot open Home: ") + e.what());
    }
}

std::string StatusText(RoomStatus status) {
    return std::string("current_status[") + RoomStatusName(status) + "]";
}

// A category id sent as a number or as digits.
int CategoryIdOf(const JSON& value) {
    const std::string& text = value.Str();
    int id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // Accepted only when the whole text is one int: "12" gives 12, while "12a", " 12", an empty
    // text or a number too large for int gives -1.
    return error == std::errc() && end == text.data() + text.size() ? id : -1;
}

// The screens over which an invitation may appear.
bool InvitableScreen() {
    ScreenUI* top = ScreenUI::root().Get();
    ScreenUI* current = top ? top->currentScreen.Get() : nullptr;
    // With no current screen the answer is no, and ShowInvite then drops the invitation; it is not
    // kept for later.
    if (!current) return false;
    const std::string& name = current->GetName();
    return name == "Home" || name == "Ranking" || name == "Menu" || name == "Tutorial";
}

}  // namespace

RoomOnline::RoomOnline() {
    status = RoomStatus::OFF_DISCONNECTED;
    RegisterTasks();
}

RoomOnline* RoomOnline::Get() {
    return dynamic_cast<RoomOnline*>(Room::onlineRoom());
}

void RoomOnline::RegisterTasks() {
    // The room outlives no channel handler: each one holds the room weakly.
    std::weak_ptr<const bool> life = life_;
    // Turns a member function into a channel callback. The captured this is a raw pointer, so it
    // is used only after the life test; nothing locks the room meanwhile, so it must not be
    // destroyed on another thread during a handler.
    auto bind = [this, life](const char* task, void (RoomOnline::*handler)(const JSON&)) {
        RoomChannel::On(task, [this, life, handler](const JSON& payload) {
            if (!life.expired()) (this->*handler)(payload);
        });
    };
    bind(Task::LobbyInfo, &RoomOnline::LobbyInfo);
    bind(Task::ShowInvite, &RoomOnline::ShowInvite);
    bind(Task::Counter, &RoomOnline::Counter);
    bind(Task::StartRoom, &RoomOnline::StartRoom);
    bind(Task::NewRound, &RoomOnline::NewRound);
    bind(Task::ExecuteItems, &RoomOnline::ExecuteItems);
    bind(Task::ShowOptions, &RoomOnline::ShowOptions);
    bind(Task::UserAnswer, &RoomOnline::UserAnswer);
    bind(Task::EndGame, &RoomOnline::EndGame);
    bind(Task::OutOfRoom, &RoomOnline::OutOfRoom);
}

void RoomOnline::Log(const char* task, const JSON& resp) const {
    engine::Log::Info(std::string(task) + " " + StatusText(status) + ":" + resp.ToString());
}

// ----- Status tests -------------------------------------------------------------

bool RoomOnline::CheckStatus(RoomStatus toCheck, bool countAsError) const {
    if (status == toCheck) return true;
    const std::string line = std::string("Room CheckStatus ") + RoomStatusName(status) +
                             " != " + RoomStatusName(toCheck);
    // The flag picks the log level only; the result is the same either way.
    if (countAsError) {
        engine::Log::Error(line);
    } else {
        engine::Log::Warning(line);
    }
    return false;
}

bool RoomOnline::CheckOff(bool countAsError) const {
    // Both idle states count as off, with or without a channel. Unlike CheckStatus, this logs when
    // the answer is true.
    if (status != RoomStatus::OFF_DISCONNECTED && status != RoomStatus::OFF) return false;
    const std::string line = std::string("CheckOff: user is not in a room! ") + StatusText(status);
    if (countAsError) {
        engine::Log::Error(line);
    } else {
        engine::Log::Warning(line);
    }
    return true;
}

bool RoomOnline::IsInRoom() const {
    // TRYING_LOBBY counts as being in a room because the server has already been asked for one, so
    // leaving at that point must still be reported.
    return status == RoomStatus::TRYING_LOBBY || status == RoomStatus::LOBBY ||
           status == RoomStatus::ONGAME;
}

// ----- Entering and the lobby ------------------------------------------------------

void RoomOnline::EnterRoom(int categoryId, const std::string& inviteId) {
    // Categories are keyed by the id's decimal text, so 7 is looked up as "7".
    const std::string key = std::to_string(categoryId);
    engine::Log::Info("EnterRoom " + StatusText(status) + ":" + key);
    if (!CheckStatus(RoomStatus::OFF, true)) return;

    if (Server::categories().IsNull() || !Server::categories().HasKey(key)) {
        engine::Log::Warning("EnterRoom online categories doesn't contain this categoryId[" + key +
                             "]!");
        Msg::Alert("", START_FAILED_MESSAGE);
        if (status != RoomStatus::OFF_DISCONNECTED) status = RoomStatus::OFF;
        OpenHome();
        return;
    }

    // From here the screen stays locked until LobbyInfo, the timeout below, ExitRoom, OutOfRoom or
    // a forced exit unlocks it. A new way out of TRYING_LOBBY must do the same.
    Global::LockScreen(true);
    category = Server::categories()[key];
    Game::SetRoomMode(MODE);
    if (Lobby* lobby = Lobby::instance()) lobby->SetCategory(category);
    // Set before the request is sent, because LobbyInfo refuses a reply that finds the status
    // still OFF.
    status = RoomStatus::TRYING_LOBBY;
    Game::SetRoom(this);

    // Ties the timer to this request. If the player leaves after 1 s and asks again at 2 s, the
    // first timer fires at 4 s, sees another attempt number and leaves the second request its own
    // full 4 s.
    const std::int32_t attempt = NextEnterRoomTry();
    RoomChannel::Send(Task::EnterRoom,
                      JSON::Rec({{"categoryId", categoryId},
                                 {"inviteId", inviteId.empty() ? JSON::Null() : JSON(inviteId)}}));

    std::weak_ptr<const bool> life = life_;
    Global::Wait(ENTER_ROOM_TIMEOUT, [this, life, attempt] {
        if (life.expired() || attempt != enterRoomTryNum()) return;
        if (status != RoomStatus::TRYING_LOBBY) return;
        Global::LockScreen(false);
        // At OFF a late LobbyInfo is refused by CheckOff. The exit task is sent directly because
        // ExitRoom would return early with this status.
        status = RoomStatus::OFF;
        Msg::Alert("", LOBBY_FAILED_MESSAGE);
        RoomChannel::Send(Task::ExitRoom, JSON::Null());
    });
}

void RoomOnline::LobbyInfo(const JSON& resp) {
    Log(Task::LobbyInfo, resp);
    if (CheckOff(true)) return;
    // The first LobbyInfo confirms the entry and releases the lock taken by EnterRoom; later ones
    // only refresh the users.
    if (status == RoomStatus::TRYING_LOBBY) {
        status = RoomStatus::LOBBY;
        Global::LockScreen(false);
    }
    // Once the match runs, a lobby list must not replace the users that the match messages
    // maintain.
    if (status != RoomStatus::LOBBY) return;
    const JSON list = resp["users"];
    users = list.IsList() ? list.As<JSONList>() : JSONList{};
    Lobby::LobbyInfo();
}

void RoomOnline::Counter(const JSON& resp) {
    Log(Task::Counter, resp);
    // Only a warning: a count can still arrive just after the lobby was left or the match began.
    if (!CheckStatus(RoomStatus::LOBBY, false)) return;
    Lobby::Counter(resp.Str());
}

void RoomOnline::SendInvites(const std::vector<std::string>& listIds) {
    if (!CheckStatus(RoomStatus::LOBBY, true)) return;
    JSONList ids;
    ids.reserve(listIds.size());
    for (const std::string& id : listIds) ids.emplace_back(id);
    RoomChannel::Send(Task::SendInvites, JSON::Rec({{"listIds", JSON(std::move(ids))}}));
}

// ----- Invitations ---------------------------------------------------------------

void RoomOnline::ShowInvite(const JSON& resp) {
    Log(Task::ShowInvite, resp);
    if (!CheckStatus(RoomStatus::OFF, true)) return;
    // An invitation that comes at a busy moment is dropped without an answer to the server.
    if (Global::isLoadScreenOpen() || Global::isLockScreenOpen() || Msg::IsOpen()) return;
    if (!InvitableScreen()) return;
    const std::string key = resp["categoryId"].Str();
    if (Server::categories().IsNull() || !Server::categories().HasKey(key)) return;
    // The id is needed in two forms: as text for the category table and as an int for EnterRoom.
    // Negative ids are refused along with unreadable ones.
    const int categoryId = CategoryIdOf(resp["categoryId"]);
    if (categoryId < 0) return;

    const std::string inviteId = resp["inviteId"].Str();
    std::weak_ptr<const bool> life = life_;
    Msg::Confirm(
        INVITE_TITLE + resp["name"].Str(),
        "Deseja jogar a sala " + Server::categories()[key]["name"].Str() + " ?",
        [this, life, categoryId, inviteId] {
            // The status may have changed while the question was on screen; EnterRoom tests for
            // OFF again and checks the category anew.
            if (!life.expired()) EnterRoom(categoryId, inviteId);
        },
        // Refusing is not told to the server.
        {}, std::string(INVITE_ACCEPT), std::string(INVITE_REFUSE));
}

// ----- The match -------------------------------------------------------------------

void RoomOnline::StartRoom(const JSON& resp) {
    Log(Task::StartRoom, resp);
    // A start outside the lobby means client and server disagree, so any room is left. From OFF
    // there is no room to leave, and the forced exit does no more than log.
    if (!CheckStatus(RoomStatus::LOBBY, true)) {
        ForceExitRoomBecauseError("Recebeu um StartRoom não estando no lobby ");
        return;
    }
    status = RoomStatus::ONGAME;
    ++matchMessages_;
    // Cleared so that the last round of an earlier match is not taken for a round of this one.
    Game::newRoundResp() = JSON::Null();
    const JSON list = resp["users"];
    users = list.IsList() ? list.As<JSONList>() : JSONList{};
    if (Game::instance()) Game::instance()->UpdateGamePlayers(true);
    // The server's next message drives the match.
    Game::StartRoom([] {});
}

// Common entry of the four in-match handlers. A true result guarantees that Game::instance() is
// not null, which the callers rely on without testing. The count, the stored round and the users
// are updated before the screen is looked for, so they are kept even when there is none.
bool RoomOnline::MatchMessage(const char* task, const JSON& resp, const char* notOnGame) {
    Log(task, resp);
    if (!CheckStatus(RoomStatus::ONGAME, true)) {
        ForceExitRoomBecauseError(notOnGame);
        return false;
    }
    ++matchMessages_;
    // The string_view compares the text; comparing two char pointers would compare addresses.
    if (std::string_view(task) == Task::NewRound) Game::newRoundResp() = resp;
    // A payload without users keeps the current ones; a value that is present but not a list
    // empties them.
    if (resp["users"].AsBool()) {
        const JSON list = resp["users"];
        users = list.IsList() ? list.As<JSONList>() : JSONList{};
        if (Game::instance()) Game::instance()->UpdateGamePlayers(false);
    }
    if (!Game::instance()) {
        engine::Log::Error(std::string("RoomOnline ") + task + ": no match screen");
        return false;
    }
    return true;
}

void RoomOnline::NewRound(const JSON& resp) {
    if (!MatchMessage(Task::NewRound, resp, "Recebeu um NewRound não estando ONGAME")) return;
    std::weak_ptr<const bool> life = life_;
    // The items wait for the round display to finish. By then the room or the match screen may be
    // gone, so both are tested again.
    Game::instance()->ShowNewRound(resp, [life](bool /*ended*/) {
        if (!life.expired() && Game::instance()) Game::instance()->ShowItems();
    });
}

void RoomOnline::ExecuteItems(const JSON& resp) {
    if (!MatchMessage(Task::ExecuteItems, resp, "Recebeu um ExecuteItems não estando ONGAME")) {
        return;
    }
    Game::instance()->ExecuteItems(resp["itemsUses"]);
}

void RoomOnline::ShowOptions(const JSON& resp) {
    if (!MatchMessage(Task::ShowOptions, resp, "Recebeu um ShowOptions não estando ONGAME")) {
        return;
    }
    Game::instance()->ShowOptions(resp, false);
}

void RoomOnline::UserAnswer(const JSON& resp) {
    if (!MatchMessage(Task::UserAnswer, resp, "Recebeu um UserAnswer não estando ONGAME")) return;
    // The two fields are independent, and a message may carry either, both or neither. Testing for
    // null rather than truth lets an option numbered 0 through.
    if (!resp["num_cola"].IsNull()) Game::instance()->ShowCola(resp["num_cola"].AsInt());
    if (!resp["correct_option"].IsNull()) {
        Game::instance()->ShowCorrectOption(resp["correct_option"].AsInt());
    }
}

void RoomOnline::SendItem(const std::string& item, const std::string& target) {
    engine::Log::Info("SendItem " + StatusText(status));
    if (!CheckStatus(RoomStatus::ONGAME, true)) return;
    // Time left is the round's length minus the time already used: with a total of 20, a start at
    // 100 and a clock at 107, it is 20 - (107 - 100) = 13 seconds.
    const float left = Game::totalCounter() -
                       (static_cast<float>(Game::GetTimeInSecs()) - Game::counterStartTime());
    SendWhilePlaying(Task::SendItem,
                     JSON::Rec({{"item", item.empty() ? JSON::Null() : JSON(item)},
                                {"target", target.empty() ? JSON::Null() : JSON(target)}}),
                     left);
}

void RoomOnline::SelectOption(int numOpc, float timeToAnswer) {
    engine::Log::Info("SelectOption " + StatusText(status));
    if (!CheckStatus(RoomStatus::ONGAME, true)) return;
    // Here the time used is given by the caller: an answer after 6.5 s of a 20 s round leaves 13.5
    // s.
    SendWhilePlaying(Task::SelectOption,
                     JSON::Rec({{"numOpc", numOpc}, {"timeToAnswer", timeToAnswer}}),
                     Game::totalCounter() - timeToAnswer);
}

void RoomOnline::SendWhilePlaying(const char* task, const JSON& payload, float secondsLeft) {
    // Read before Send, so the decision to arm the guard rests on the channel's state as the task
    // was handed over.
    const bool open = RoomChannel::IsOpen();
    RoomChannel::Send(task, payload);
    if (open) return;
    engine::Log::Warning(std::string("RoomOnline: ") + task +
                         " not sent, the channel is closed; the round ends the match");
    std::weak_ptr<const bool> life = life_;
    const std::uint64_t heard = matchMessages_;
    // Ends the match only if the same room is still ONGAME and no match message was counted since.
    // With heard at 5, one further message makes the counter 6 and the guard does nothing. An
    // overrun round gives a wait of 0. The task is captured as a pointer, so its text must outlive
    // the wait.
    Global::Wait(secondsLeft > 0.f ? secondsLeft : 0.f, [this, life, heard, task] {
        if (life.expired() || status != RoomStatus::ONGAME || matchMessages_ != heard) return;
        ForceExitRoomBecauseError(std::string(task) + " não enviado: canal fechado");
    });
}

// ----- The end -------------------------------------------------------------------

void RoomOnline::EndGame(const JSON& resp) {
    Log(Task::EndGame, resp);
    if (!CheckStatus(RoomStatus::ONGAME, true)) return;
    // Set first, so that a connection lost during the end display finds no room to leave and does
    // not cover the results with an error.
    status = RoomStatus::OFF;
    // Also disarms guards from this match; the status alone could not tell it from a new match
    // already ONGAME.
    ++matchMessages_;
    const std::string message = resp["reason"].AsBool() ? resp["reason"].Str() : END_MESSAGE;

    resultList = resp["resultList"];
    prize = resp["prize"];
    bonusAllCorrect = resp["bonusAllCorrect"];
    bonus10Victories = resp["bonus10Victories"];
    // Reset because the loop writes only on a match; otherwise a player missing from the list
    // would keep the place of an earlier match. Places count from 0, so the third entry gives 2.
    myPosition = -1;
    const JSONList results = resultList.As<JSONList>();
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (results[i]["id"].Str() == Server::id()) {
            myPosition = static_cast<int>(i);
            break;
        }
    }

    std::weak_ptr<const bool> life = life_;
    RoomEndGame(message, [this, life] {
        if (!life.expired()) ContinueAfterMatch();
    });
}

void RoomOnline::ContinueAfterMatch() {
    // The ranking, then the chest when there is a prize (gold for the
    // winner), then the new level and a card.
    const JSON won = prize;
    // Prize and winner flag are copied into the callback, which therefore needs no room when the
    // result screen calls it later.
    const bool winner = myPosition == 0;
    Result::ShowResult(
        resultList.As<JSONList>(),
        [won, winner] {
            if (!won.AsBool()) {
                Result::ShowRandomCardResult();
                return;
            }
            ChestScreen::OpenChest(CHEST_TITLE, winner, won,
                                   [] { Result::ShowRandomCardResult(); });
        },
        bonusAllCorrect, bonus10Victories);
}

void RoomOnline::OutOfRoom(const JSON& resp) {
    Log(Task::OutOfRoom, resp);
    // Remembered before the status is overwritten, since it decides the way out: a running match
    // gets the end display with the server's reason, anything else an alert at most.
    const bool playing = status == RoomStatus::ONGAME;
    status = RoomStatus::OFF;
    ++matchMessages_;
    if (playing) {
        RoomEndGame(resp["reason"].Str(), [] { OpenHome(); });
        return;
    }
    if (resp["reason"].AsBool()) Msg::Alert("", resp["reason"].Str());
    // The player may still have been waiting for the lobby behind the lock.
    Global::LockScreen(false);
    OpenHome();
}

// ----- Leaving -------------------------------------------------------------------

void RoomOnline::ExitRoom() {
    engine::Log::Info("ExitRoom " + StatusText(status));
    // Leaving twice is harmless: the second call logs a warning and sends nothing. Screens are
    // left to the caller.
    if (CheckOff(false)) return;
    // Still waiting for the lobby, the screen is locked.
    if (status == RoomStatus::TRYING_LOBBY) Global::LockScreen(false);
    RoomChannel::Send(Task::ExitRoom, JSON::Null());
    status = RoomStatus::OFF;
}

void RoomOnline::ForceExitRoomBecauseError(const std::string& logS) {
    // A lost channel is an expected cause that Disconnected has already logged, so it is not
    // reported as an error.
    if (logS != "Disconnected") {
        engine::Log::Error("ForceExitRoomBecauseError:" + logS + " " + StatusText(status));
    }
    // The status is still the old one here; it chooses the message and the screens, so it is
    // changed only at the end of the method.
    if (IsInRoom()) {
        Msg::Alert(CONNECTION_TITLE, REMOVED_MESSAGE);
        if (status == RoomStatus::ONGAME) {
            Global::LoadScreen(true);
            // User and scores are fetched again because a match was cut short. The callback
            // captures nothing of the room, so it may run after the room is gone.
            Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), [](bool ok) {
                Global::LoadScreen(false);
                if (!ok) engine::Log::Warning("Some problem to get SyncWithServer!");
                OpenHome();
            });
            // Signed out, the synchronisation never answers: home at once.
            if (Server::userStorage() == nullptr) {
                Global::LoadScreen(false);
                OpenHome();
            }
        } else {
            Global::LockScreen(false);
            OpenHome();
        }
    }
    if (RoomChannel::IsOpen()) {
        ExitRoom();
    } else if (IsInRoom()) {
        // Without a channel the server has dropped the room already.
        status = RoomStatus::OFF;
    }
}

// ----- The channel ---------------------------------------------------------------

void RoomOnline::Connected() {
    engine::Log::Info("Connected " + StatusText(status));
    // An unexpected status is logged but does not stop the change to OFF.
    if (status != RoomStatus::OFF_DISCONNECTED) {
        engine::Log::Error("Connected with status " + StatusText(status) +
                           " different of OFF_DISCONNECTED");
    }
    status = RoomStatus::OFF;
}

void RoomOnline::Disconnected() {
    if (status == RoomStatus::OFF_DISCONNECTED) return;
    engine::Log::Info("Disconnected " + StatusText(status));
    // Must come before the next assignment: at OFF_DISCONNECTED, IsInRoom is false and the player
    // would get neither the message nor the way home. The OFF it leaves behind is then
    // overwritten.
    if (IsInRoom()) ForceExitRoomBecauseError("Disconnected");
    status = RoomStatus::OFF_DISCONNECTED;
}

}  // namespace vorn
