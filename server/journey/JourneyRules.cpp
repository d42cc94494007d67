/*
 * Works out from a player's slots alone how many stars a quiz has earned, which quizzes are open
 * and whether the journey is finished. Nothing is stored: results are computed afresh, and the
 * slots must come in map order. Playable calls itself for the block before, so a closed block
 * keeps the later ones closed.
 */
#include "server/journey/JourneyRules.h"

#include <cmath>

namespace server {

int JourneyRules::Stars(const JourneySlot& slot) {
    if (!slot.completed || slot.questions <= 0) return 0;
    // Single precision, ties to even, as the client counts them.
    const float ratio = static_cast<float>(slot.bestHits) / static_cast<float>(slot.questions);
    // One hit of two gives 1.5 and rounds to 2 stars; four of five give 2.4, also 2.
    const int stars = static_cast<int>(std::nearbyint(ratio * 3.0f));
    return stars < 0 ? 0 : (stars > 3 ? 3 : stars);
}

namespace {
// Stars of the playable quizzes of each block, drawn block by block.
std::vector<int> BlockStars(const std::vector<JourneySlot>& slots) {
    // Integer division drops an unfinished block: 7 slots make 2 blocks.
    const std::size_t blocks = slots.size() / JourneyRules::kQuizzesPerBlock;
    std::vector<int> stars(blocks, 0);
    for (std::size_t k = 0; k < blocks * JourneyRules::kQuizzesPerBlock; ++k) {
        if (JourneyRules::Playable(slots, k)) {
            stars[k / JourneyRules::kQuizzesPerBlock] += JourneyRules::Stars(slots[k]);
        }
    }
    return stars;
}
}  // namespace

bool JourneyRules::Playable(const std::vector<JourneySlot>& slots, std::size_t index) {
    if (index >= slots.size()) return false;
    const std::size_t block = index / kQuizzesPerBlock;
    if (block > 0) {
        int before = 0;
        for (std::size_t k = (block - 1) * kQuizzesPerBlock; k < block * kQuizzesPerBlock; ++k) {
            if (Playable(slots, k)) before += Stars(slots[k]);
        }
        if (before < kStarsToUnlock) return false;
    }
    // This also holds across blocks: slot 3 needs a hit in slot 2 besides the 7 stars of block 0.
    return index == 0 || (slots[index - 1].completed && slots[index - 1].bestHits > 0);
}

bool JourneyRules::Completed(const std::vector<JourneySlot>& slots) {
    const std::vector<int> stars = BlockStars(slots);
    // The last block suffices because stars count only in playable slots, which need the block
    // before. Fewer than 3 slots never complete.
    return !stars.empty() && stars.back() >= kStarsToUnlock;
}

}  // namespace server
