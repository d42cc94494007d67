/*
 * Works out from the theme list and the quiz records which quizzes can be played and how many
 * stars count. Evaluate first fixes the number of blocks, then walks the quizzes in order, since a
 * block depends on the finished star sum of the one before it. Nothing is kept between calls, so
 * equal records give equal maps.
 */
#include "client/journey/JourneyRules.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace vorn {

// One hit of 2 gives 1.5 and rounds to 2 stars; one of 6 gives 0.5 and rounds to 0.
int JourneyRules::NumStarsFromQuiz(const JSON& quiz) {
    if (!quiz["completed"].AsBool()) return 0;
    const float questions = quiz["number_questions"].AsFloat();
    // Written as a negation so that NaN is refused along with zero and negative counts, before the
    // division.
    if (!(questions > 0.f)) return 0;
    const float ratio = quiz["best_number_hits"].AsFloat() / questions;
    // nearbyint rounds half to even in the default rounding mode.
    const int stars = static_cast<int>(std::nearbyint(ratio * static_cast<float>(MAX_STARS)));
    // Holds the result in range when the hits exceed the questions: 12 of 10 gives 3.6, rounds to
    // 4 and returns 3.
    return stars < 0 ? 0 : (stars > MAX_STARS ? MAX_STARS : stars);
}

int JourneyRules::ShownBlocks(const JSON& blocksThemes, const JSON& quizzes) {
    const int themes = blocksThemes.IsList() ? static_cast<int>(blocksThemes.Count()) : 0;
    const int quizCount = quizzes.IsList() ? static_cast<int>(quizzes.Count()) : 0;
    // Whole division drops an incomplete block: 4 themes with 8 quizzes give 2 blocks. A value
    // that is no list counts as empty.
    return std::min({themes, MAX_BlOCKS, quizCount / NUM_QUIZZES_PER_BLOCK});
}

JourneyRules::Map JourneyRules::Evaluate(const JSON& blocksThemes, const JSON& quizzes) {
    Map map;
    const int themes = blocksThemes.IsList() ? static_cast<int>(blocksThemes.Count()) : 0;
    const int quizCount = quizzes.IsList() ? static_cast<int>(quizzes.Count()) : 0;
    const int blocks = ShownBlocks(blocksThemes, quizzes);
    if (themes > MAX_BlOCKS) {
        engine::Log::Warning("JourneyMap: " + std::to_string(themes) + " blocks; the last " +
                             std::to_string(themes - MAX_BlOCKS) + " are not shown");
    }
    if (quizCount < std::min(themes, MAX_BlOCKS) * NUM_QUIZZES_PER_BLOCK) {
        engine::Log::Warning("JourneyMap: " + std::to_string(quizCount) + " quizzes for " +
                             std::to_string(std::min(themes, MAX_BlOCKS)) +
                             " blocks; blocks without three quizzes are not shown");
    }
    for (int b = 0; b < blocks; ++b) {
        const JSON key = blocksThemes[b];
        map.themes.push_back(key.type() == JSONTYPE::SRT ? key.Str() : "bio");
    }
    map.blockStars.assign(static_cast<std::size_t>(blocks), 0);
    for (int b = 0; b < blocks; ++b) {
        // The inner loop has finished block b - 1 by now, so its sum is final.
        const bool open =
            b == 0 || map.blockStars[static_cast<std::size_t>(b - 1)] >= NUM_STARS_TO_UNLOCK_BLOCK;
        for (int i = 0; i < NUM_QUIZZES_PER_BLOCK; ++i) {
            const int k = b * NUM_QUIZZES_PER_BLOCK + i;
            const JSON before = k > 0 ? quizzes[k - 1] : JSON::Null();
            // The quiz before the first one of a block is the last of the previous block. Seven
            // stars from three quizzes of at most 3 already need a star in each of them.
            const bool playable = open && (k == 0 || (before["completed"].AsBool() &&
                                                      before["best_number_hits"].AsDouble() > 0.0));
            // A quiz that is not playable adds nothing, even if its record says completed.
            const int stars = playable ? NumStarsFromQuiz(quizzes[k]) : 0;
            map.playable.push_back(playable);
            map.stars.push_back(stars);
            map.blockStars[static_cast<std::size_t>(b)] += stars;
        }
    }
    for (int b = 0; b < blocks; ++b) {
        const int stars = map.blockStars[static_cast<std::size_t>(b)];
        map.total += stars;
        // A closed block has 0 stars, so blocks with 7 follow one another without gaps: sums of 8,
        // 7 and 4 give 2.
        if (stars >= NUM_STARS_TO_UNLOCK_BLOCK) map.unlockedUpTo = b + 1;
    }
    // Without the first test an empty map would count as completed, as 0 equals 0.
    map.completed = blocks > 0 && map.unlockedUpTo == blocks;
    return map;
}

}  // namespace vorn
