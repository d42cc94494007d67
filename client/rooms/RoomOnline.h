#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/match/Room.h"

namespace vorn {

// The versus room ("VERSUS" mode): the client's side of a match the game
// server runs. It asks the server for a room in a category, waits in the
// lobby, takes or ignores invitations, relays every message of the match to
// the match screen and every action of the player back to the server, over
// the real-time channel. The server judges and scores; at the end the room
// synchronises the progress and hands over to the end-of-match sequence.
class RoomOnline : public Room {
  public:
    // Seconds to wait for the lobby after asking for a room.
    static constexpr float ENTER_ROOM_TIMEOUT = 4.f;
    static constexpr const char* MODE = "VERSUS";
    static constexpr const char* START_FAILED_MESSAGE = "Problemas para iniciar a sala";
    static constexpr const char* LOBBY_FAILED_MESSAGE = "Problemas para acessar o lobby!";
    static constexpr const char* END_MESSAGE = "Partida\nEncerrada";
    static constexpr const char* CONNECTION_TITLE = "Problemas de conexão com o servidor";
    static constexpr const char* REMOVED_MESSAGE = "Você foi removido da sala.";
    static constexpr const char* INVITE_TITLE = "Convite de ";
    static constexpr const char* INVITE_ACCEPT = "ACEITAR";
    static constexpr const char* INVITE_REFUSE = "RECUSAR";
    static constexpr const char* CHEST_TITLE = "Baú de premiação!";

    // Created OFF_DISCONNECTED; registers its tasks on the channel.
    RoomOnline();

    // The online room when it is one (Room::onlineRoom), else null.
    static RoomOnline* Get();

    // ---- The player and the screens
    // Asks for a room in categoryId; inviteId answers an invitation (empty:
    // none). Only from OFF.
    void EnterRoom(int categoryId, const std::string& inviteId) override;
    // Leaves the lobby or the match (tells the server).
    void ExitRoom() override;
    // Invites users to the lobby; only in LOBBY.
    void SendInvites(const std::vector<std::string>& listIds);
    // The match screen's reports; only in ONGAME.
    void SendItem(const std::string& item, const std::string& target) override;
    void SelectOption(int numOpc, float timeToAnswer) override;

    // ---- The channel
    // Signed in: OFF_DISCONNECTED becomes OFF.
    void Connected();
    // Down: leaves any room with a message, then OFF_DISCONNECTED.
    void Disconnected();
    // Whether the user is in a room (TRYING_LOBBY, LOBBY or ONGAME).
    bool IsInRoom() const;

    // ---- The server's tasks
    void LobbyInfo(const JSON& resp);
    void ShowInvite(const JSON& resp);
    void Counter(const JSON& resp);
    void StartRoom(const JSON& resp);
    void NewRound(const JSON& resp);
    void ExecuteItems(const JSON& resp);
    void ShowOptions(const JSON& resp);
    void UserAnswer(const JSON& resp);
    void EndGame(const JSON& resp);
    void OutOfRoom(const JSON& resp);

    // Leaves the room after a protocol or connection problem.
    void ForceExitRoomBecauseError(const std::string& logS);
    // Whether status is toCheck; otherwise logs "Room CheckStatus <status>
    // != <toCheck>" (error or warning).
    bool CheckStatus(RoomStatus toCheck, bool countAsError) const;
    // Whether the user is not in a room (logged when so).
    bool CheckOff(bool countAsError) const;

    // ---- The last match's end, as the server sent it
    JSON resultList = JSON::Null();
    JSON prize = JSON::Null();
    JSON bonusAllCorrect = JSON::Null();
    JSON bonus10Victories = JSON::Null();
    // The local player's place in resultList; -1 when absent.
    int myPosition = -1;

  private:
    void RegisterTasks();
    void Log(const char* task, const JSON& resp) const;
    // Match messages: ONGAME, else a forced exit with `notOnGame`; then the
    // users of the payload, when it has them.
    bool MatchMessage(const char* task, const JSON& resp, const char* notOnGame);
    // A task of the match that the channel drops (it is not open): unless the
    // server speaks again first, the round ends the match when its time is
    // over, so the match screen never waits for ever.
    void SendWhilePlaying(const char* task, const JSON& payload, float secondsLeft);
    // What follows the end display: the results and reward screens. Until
    // those exist the player goes back to the home screen.
    void ContinueAfterMatch();

    // Alive as long as the room: delayed steps hold it weakly.
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
    // Counts the server's match messages, so that a guard armed in one round
    // knows whether the server spoke since.
    std::uint64_t matchMessages_ = 0;
};

}  // namespace vorn
