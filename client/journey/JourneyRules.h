#pragma once

#include <string>
#include <vector>

#include "client/data/JSON.h"

namespace vorn {

// The journey map's rules, computed from the journey record every time the
// map is drawn: stars per quiz from the best result the server recorded, a
// block opens at 7 stars of the block before it, a quiz inside an open block
// opens when the one before it was completed with at least one hit.
class JourneyRules {
  public:
    static constexpr int MAX_BlOCKS = 6;
    static constexpr int NUM_QUIZZES_PER_BLOCK = 3;
    static constexpr int NUM_STARS_TO_UNLOCK_BLOCK = 7;
    static constexpr int MAX_STARS = 3;

    // Stars of one journey quiz record: 0 unless completed, else
    // best_number_hits / number_questions x 3 in single precision, to the
    // nearest integer with ties to even.
    static int NumStarsFromQuiz(const JSON& quiz);

    // What a drawing of the map shows.
    struct Map {
        std::vector<std::string> themes;  // one per block shown
        std::vector<int> blockStars;      // stars of the playable quizzes, per block
        std::vector<bool> playable;       // per quiz, 3 per block
        std::vector<int> stars;           // per quiz; 0 for quizzes not playable
        int unlockedUpTo = 0;             // 1 + the highest block with 7 stars (0 for none)
        bool completed = false;
        int total = 0;
    };

    // The blocks that can be shown: one per theme while three quizzes are
    // left for it, at most six. What is left out is logged; a theme that is
    // no text draws as "bio".
    static Map Evaluate(const JSON& blocksThemes, const JSON& quizzes);
    // How many blocks Evaluate shows, without logging.
    static int ShownBlocks(const JSON& blocksThemes, const JSON& quizzes);
};

}  // namespace vorn
