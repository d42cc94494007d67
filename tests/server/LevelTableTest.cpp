/*
 * Checks the table that turns a score into a level and gives each level's reward. Each row is
 * tried in both directions, from level to threshold and from score to level, and then against the
 * item names the server knows. The last checks ask for levels and scores outside the table.
 */
#include "server/game/LevelTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "server/game/ItemNames.h"

namespace server_test {
namespace {

using server::LevelTable;
using Items = std::map<std::string, int64_t>;

// The game's rules written out, never read back from the table: a changed
// threshold or reward must show here.
TEST(LevelTableTest, EachLevelHasItsThresholdAndReward) {
    const Items base = {{"Resposta certa", 1}, {"Escudo", 1}};
    const Items withHelp = {{"Resposta certa", 1}, {"Escudo", 1}, {"Ajuda do Mestre", 1}};
    const Items withDouble = {
        {"Resposta certa", 1}, {"Escudo", 1}, {"Ajuda do Mestre", 1}, {"Dobradinha", 1}};
    struct Case {
        int level;
        int64_t threshold;
        int64_t bonusScore;
        Items bonusItems;
    };
    const Case cases[] = {
        {0, 0, 0, {}},
        {1, 5000, 500, base},
        {2, 10000, 1000, base},
        {3, 25000, 1500, withHelp},
        {4, 50000, 2000, withHelp},
        {5, 100000, 2500, withDouble},
        {6, 200000, 3000, withDouble},
        {7, 300000, 3500, withDouble},
        {8, 400000, 4000, withDouble},
        {9, 500000, 4500, withDouble},
    };
    // The loop sees only the rows written here, so an added level would go unnoticed without this.
    ASSERT_EQ(LevelTable::kLevelCount, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(LevelTable::Threshold(c.level), c.threshold);
        // The threshold belongs to its level: 5000 points are level 1, 4999 still level 0.
        EXPECT_EQ(LevelTable::LevelForScore(c.threshold), c.level);
        if (c.level > 0) {
            EXPECT_EQ(LevelTable::LevelForScore(c.threshold - 1), c.level - 1);
        }
        const LevelTable::Bonus bonus = LevelTable::BonusFor(c.level);
        EXPECT_EQ(bonus.score, c.bonusScore);
        // Compares the whole map, so an item too many fails just like a missing one.
        EXPECT_EQ(bonus.items, c.bonusItems);
        for (const auto& [name, count] : bonus.items) {
            EXPECT_TRUE(server::ItemNames::IsItem(name)) << name;
            EXPECT_LE(count, server::ItemNames::kMaxItems) << name;
        }
    }
    // Past the last level nothing more is reached.
    EXPECT_EQ(LevelTable::LevelForScore(INT64_MAX), 9);
    // A level outside the table is held to the nearest end: 10 gives the threshold of level 9, and
    // -1 that of level 0.
    EXPECT_EQ(LevelTable::Threshold(10), 500000);
    EXPECT_EQ(LevelTable::Threshold(-1), 0);
    EXPECT_EQ(server::ItemNames::kMaxItems, 50);
}

}  // namespace
}  // namespace server_test
