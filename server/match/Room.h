#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "server/match/BotRoster.h"
#include "server/match/MatchRules.h"
#include "server/match/MatchTiming.h"
#include "server/match/QuestionDeck.h"
#include "server/match/Seat.h"

namespace server {

// What every room uses, owned by the match engine.
struct RoomServices {
    const QuestionDeck& deck;
    const BotRoster& bots;
    std::mt19937& random;
    MatchTiming timing;
    // Books a person's match once it is over (the engine's MatchBooking);
    // returns the "EndGame" extras for them (prize and bonuses; null for a
    // player who left).
    std::function<Json(const Seat& seat, int position, int64_t categoryId, int rounds,
                       bool finished, int64_t endMs)>
        book;
    // A round began `lateMs` after it was due (the engine's statistics).
    std::function<void(int64_t lateMs)> roundStarted;
    // Runs a job after the current event, one job per turn of the I/O loop;
    // unset: at once.
    std::function<void(std::function<void()>)> later;
    // Takes one unit of `item` from a person's stock in the store; false
    // when they hold none. Unset: the seat's own count is the stock.
    std::function<bool(const Seat& seat, const std::string& item)> takeItem;
    // Gives one unit back to a person's stock in the store.
    std::function<void(const Seat& seat, const std::string& item)> returnItem;
    // A bot's chance of throwing one of its items in a round.
    double botItemChance = MatchRules::kBotItemChance;
};

// One versus room: the lobby with its countdown, then the match round by
// round on the server's clock. The room judges every answer and keeps the
// right option from each client until that client has answered or the time
// is over. Advance() runs what is due; NextDueMs() says when it next must.
class Room {
  public:
    // Uses: the clients play the round's item uses before the options.
    enum class Phase { Lobby, Starting, Items, Uses, Answer, Reveal, Ended };

    Room(int64_t id, int64_t categoryId, RoomServices& services, int64_t nowMs);

    int64_t Id() const { return id_; }
    int64_t CategoryId() const { return categoryId_; }
    Phase CurrentPhase() const { return phase_; }
    bool InLobby() const { return phase_ == Phase::Lobby; }
    bool Ended() const { return phase_ == Phase::Ended; }
    bool HasFreeSeat() const { return int(seats_.size()) < kSeats; }
    const std::vector<Seat>& Seats() const { return seats_; }
    int RoundNum() const { return round_; }

    // A person takes a seat in the lobby; the lobby starts at once when full.
    void Join(Seat seat, int64_t nowMs);
    // A person leaves: out of the lobby, or shown as left in the match.
    void Leave(const SocketPeer& peer, int64_t nowMs);
    // The room's tasks from a seated person; errors go back to them. An item
    // is taken from the stock once, when it is accepted.
    void SendItem(const std::shared_ptr<SocketPeer>& peer, const Json& payload, int64_t nowMs);
    void SelectOption(const std::shared_ptr<SocketPeer>& peer, const Json& payload, int64_t nowMs);

    void Advance(int64_t nowMs);
    int64_t NextDueMs() const;
    // The people found silent for MatchRules::kIdleRoundsOut rounds since the
    // last call; the engine takes them out.
    std::vector<std::shared_ptr<SocketPeer>> TakeIdle() { return std::exchange(idle_, {}); }

  private:
    static constexpr int kSeats = MatchRules::kSeats;

    const MatchTiming& T() const { return services_.timing; }
    Seat* SeatOf(const SocketPeer& peer);
    int HumansOn() const;
    void StartMatch(int64_t nowMs);
    void FillWithBots();
    void StartRound(int64_t nowMs);
    void ShowOptions(int64_t nowMs);
    // ---- Items (RoomItems.cpp)
    // The item phase is over: the bots choose, the uses are decided and sent
    // ("ExecuteItems"), then the options follow once the clients played them.
    void ItemsOver(int64_t nowMs);
    void BotsChooseItems();
    // A well-formed "SendItem": the item phase's throw, or the unfreeze.
    void ThrowItem(Seat& seat, const std::shared_ptr<SocketPeer>& peer, const Json& payload,
                   int64_t nowMs);
    // Checks a thrown item (error to the peer and false when refused) and
    // takes it from the stock.
    bool AcceptItem(Seat& seat, const std::shared_ptr<SocketPeer>& peer, const std::string& item,
                    const Json& target);
    bool TakeItem(Seat& seat, const std::string& item);
    void ReturnItem(Seat& seat, const std::string& item);
    // "Descongelar" in the answer phase lifts the seat's freeze.
    void Unfreeze(Seat& seat, const std::shared_ptr<SocketPeer>& peer);
    // The seat's "ShowOptions": the option texts, its answer time and hints
    // as its effects make them.
    Json OptionsFor(const Seat& seat);
    // The option a bot picks under its effects.
    int BotOption(const Seat& seat);
    // Those who copy `seat` ("Cola") see the option it chose.
    void SendCopies(const Seat& seat);
    int IndexOf(const Seat& seat) const { return int(&seat - seats_.data()); }
    void Answer(Seat& seat, int option, int64_t nowMs);
    void CloseAnswers(int64_t nowMs);
    void EndMatch(int64_t nowMs);
    bool AllAnswered() const;
    bool AllItemsSent() const;

    Json PlayerJson(const Seat& seat, bool withAnswer) const;
    // The players; `withAnswers` adds this round's "lastAnswer" marks.
    Json UsersJson(bool withAnswers) const;
    void Broadcast(const std::string& task, const Json& payload);
    void SendTo(Seat& seat, const std::string& task, Json payload);
    void SendCounter();

    int64_t id_;
    int64_t categoryId_;
    RoomServices& services_;
    Phase phase_ = Phase::Lobby;
    std::vector<Seat> seats_;
    std::vector<RoundQuestion> questions_;
    int round_ = -1;
    int64_t createdMs_;
    int counter_ = 0;           // the last countdown value sent
    int64_t dueMs_ = 0;         // when the current phase ends
    int64_t optionsAtMs_ = 0;   // when this round's options went out
    int64_t roundStartMs_ = 0;  // when this round began
    std::vector<std::shared_ptr<SocketPeer>> idle_;
};

}  // namespace server
