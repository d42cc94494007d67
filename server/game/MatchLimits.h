#pragma once

#include <cstdint>

namespace server {

// The most one single-player match can give, from the game's rules: the
// device scores its own rounds, and the server refuses a report that no match
// could have produced.
class MatchLimits {
  public:
    static constexpr int64_t kMaxRounds = 12;             // matches have 4, 6, 8, 10 or 12 rounds
    static constexpr int64_t kPointsPerCorrect = 10;      // each right answer
    static constexpr int64_t kMaxAllCorrectBonus = 120;   // every answer of a 12-round match right
    static constexpr int64_t kPrizePointsPerCorrect = 5;  // the prize chest, per right answer

    // A match's points, its all-correct bonus and its prize together (300).
    static constexpr int64_t kMaxPoints =
        kMaxRounds * kPointsPerCorrect + kMaxAllCorrectBonus + kMaxRounds * kPrizePointsPerCorrect;
};

}  // namespace server
