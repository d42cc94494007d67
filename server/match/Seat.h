#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "server/api/Json.h"
#include "server/match/ItemEffects.h"
#include "server/socket/SocketPeer.h"

namespace server {

// One place in a room: a person (with the socket they entered with) or a bot.
struct Seat {
    std::string id;      // the user id as text, or "bot-<n>"
    int64_t userId = 0;  // 0 for a bot
    std::shared_ptr<SocketPeer> peer;
    std::string name;
    std::string thumbnail;
    int64_t level = 0;
    Json items = Json::object();  // the user's item counts when they entered
    double skill = 0;             // bots: the chance of a right answer
    // The current round's items: the one thrown ("" for none) and its
    // target's seat, what the round's items do to this seat, and the answer
    // time they leave it.
    std::string itemSent;
    int itemTarget = -1;
    SeatEffects effects;
    int64_t answerMs = 0;

    bool on = true;  // false once they left or their socket dropped
    int64_t score = 0;
    int corrects = 0;
    int roundsPlayed = 0;      // rounds shown while the seat was on
    int64_t answerTimeMs = 0;  // summed over the right answers: the tie-break
    int idleRounds = 0;        // rounds in a row without a word from them

    // The current round.
    bool sentItem = false;
    bool answered = false;
    int option = -1;
    bool correct = false;
    int64_t elapsedMs = 0;
    int64_t botAnswerAtMs = 0;  // bots: when they answer
    bool heard = false;         // "SendItem" or "SelectOption" came this round

    bool IsBot() const { return userId == 0; }
};

}  // namespace server
