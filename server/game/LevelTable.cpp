#include "server/game/LevelTable.h"

#include <array>

namespace server {

namespace {
constexpr std::array<int64_t, LevelTable::kLevelCount> kThresholds = {
    0, 5000, 10000, 25000, 50000, 100000, 200000, 300000, 400000, 500000,
};
}  // namespace

int64_t LevelTable::Threshold(int level) {
    if (level <= 0) return 0;
    if (level >= kLevelCount) return kThresholds.back();
    return kThresholds[static_cast<std::size_t>(level)];
}

int LevelTable::LevelForScore(int64_t totalScore) {
    int level = 0;
    for (int n = 1; n < kLevelCount; ++n) {
        if (totalScore >= kThresholds[static_cast<std::size_t>(n)]) level = n;
    }
    return level;
}

LevelTable::Bonus LevelTable::BonusFor(int level) {
    // The reference deployment's rewards: points that stay well below the
    // gap to the next level, and a few items that grow with the level.
    Bonus bonus;
    if (level <= 0) return bonus;
    bonus.score = 500 * int64_t(level);
    bonus.items = {{"Resposta certa", 1}, {"Escudo", 1}};
    if (level >= 3) bonus.items["Ajuda do Mestre"] = 1;
    if (level >= 5) bonus.items["Dobradinha"] = 1;
    return bonus;
}

}  // namespace server
