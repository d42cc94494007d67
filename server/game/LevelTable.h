#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace server {

// The player levels: level n begins at a total score, and reaching it earns
// a bonus that the server credits and the client shows once.
class LevelTable {
  public:
    static constexpr int kLevelCount = 10;  // levels 0 ("Iniciante") to 9 ("Vorn")

    struct Bonus {
        int64_t score = 0;
        std::map<std::string, int64_t> items;
    };

    // The total score at which `level` begins; 0 for level 0 and below.
    static int64_t Threshold(int level);
    // The highest level whose threshold `totalScore` has reached.
    static int LevelForScore(int64_t totalScore);
    // The reward for reaching `level` (1 to 9).
    static Bonus BonusFor(int level);
};

}  // namespace server
