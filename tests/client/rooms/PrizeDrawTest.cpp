// The prize draw of single-player matches: which rarity class a number
// falls in, which item comes out, and how often over many draws.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/rooms/PrizeDraw.h"
#include "engine/platform/Random.h"

namespace vorn::test {
namespace {

// Dice that give scripted values (the last one repeats).
struct ScriptedPrizeDice {
    // Both queues need at least one value before a roll, since front() on an empty deque is
    // undefined.
    std::deque<float> units;
    std::deque<int> indexes;

    // The returned lambdas hold a pointer to this object and consume its queues, so it must
    // outlive the dice, and a second Dice() call carries on from where the first stopped.
    PrizeDraw::Dice Dice() {
        return PrizeDraw::Dice{[this] {
                                   float v = units.front();
                                   if (units.size() > 1) units.pop_front();
                                   return v;
                               },
                               [this](int n) {
                                   int v = indexes.front();
                                   if (indexes.size() > 1) indexes.pop_front();
                                   // The modulo keeps a scripted index inside the n choices
                                   // offered: index 5 with n = 3 gives 2.
                                   return v % n;
                               }};
    }
};

// The class bounds are running sums of the weights over 65: 10, 25, 45 and 65, so the cuts lie
// near 0.154, 0.385 and 0.692.
TEST(PrizeDrawTest, ClassesSplitTheUnitRangeByWeight) {
    ASSERT_EQ(PrizeDraw::TotalWeight(), 65);
    struct Case {
        float u;
        const char* rarity;
    };
    // Probes sit just beside each cut, because float rounding could put a value exactly on it in
    // either class.
    const float e = 1e-4f;
    const std::vector<Case> cases = {
        {0.f, "fantastico"},
        {10.f / 65 - e, "fantastico"},
        {10.f / 65 + e, "raros"},
        {25.f / 65 - e, "raros"},
        {25.f / 65 + e, "avançados"},
        {45.f / 65 - e, "avançados"},
        {45.f / 65 + e, "comuns"},
        {0.9999f, "comuns"},
        // The engine's Value() may give 1 itself.
        {1.f, "comuns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.u);
        EXPECT_EQ(PrizeDraw::itemsByRarity[PrizeDraw::ClassFor(c.u)].name, c.rarity);
    }
}

TEST(PrizeDrawTest, TheItemIsPickedWithinTheChosenClass) {
    struct Case {
        float u;
        int index;
        const char* item;
    };
    // Scaled by 65, the rolls land well inside a class: 0.05 gives 3.25 (below 10), 0.3 gives
    // 19.5, 0.5 gives 32.5 and 0.9 gives 58.5.
    const std::vector<Case> cases = {
        {0.05f, 0, "Balão"},      {0.05f, 2, "Escudo"},         {0.3f, 1, "Metadinha"},
        {0.5f, 2, "Descongelar"}, {0.5f, 0, "Ajuda do Mestre"}, {0.9f, 3, "Deu Branco"},
        {0.9f, 1, "Confuso"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ScriptedPrizeDice dice{{c.u}, {c.index}};
        EXPECT_EQ(PrizeDraw::DrawItem(dice.Dice()), c.item);
    }
}

TEST(PrizeDrawTest, DrawnItemsAreCountedByName) {
    // Each draw takes one value from each queue, so the pairs are 0.05/0, 0.9/2 and 0.05/0: the
    // first and third name the same item and share one entry.
    ScriptedPrizeDice dice{{0.05f, 0.9f, 0.05f}, {0, 2, 0}};
    const JSON items = PrizeDraw::DrawItems(3, dice.Dice());
    ASSERT_EQ(items.Count(), 2u);
    EXPECT_EQ(items["Balão"].AsInt(), 2);
    EXPECT_EQ(items["Cola"].AsInt(), 1);

    ScriptedPrizeDice none{{0.f}, {0}};
    EXPECT_EQ(PrizeDraw::DrawItems(0, none.Dice()).Count(), 0u);
}

TEST(PrizeDrawTest, OverManyDrawsEachClassComesOutByItsWeight) {
    // A fixed seed keeps the counts the same from run to run, so the tolerance below cannot fail
    // by chance.
    engine::Random::Seed(2024);
    const PrizeDraw::Dice dice = PrizeDraw::EngineDice();
    std::map<std::string, int> byItem;
    const int draws = 65000;
    for (int i = 0; i < draws; ++i) ++byItem[PrizeDraw::DrawItem(dice)];
    for (const auto& rarity : PrizeDraw::itemsByRarity) {
        SCOPED_TRACE(rarity.name);
        int inClass = 0;
        // Indexing the map adds a zero for an item that never came out, so it fails the check
        // below by name.
        for (const std::string& item : rarity.items) {
            // Every item can be won, "Descongelar" too.
            EXPECT_GT(byItem[item], 0) << item;
            inClass += byItem[item];
        }
        // 65000 draws give 1000 per unit of weight: a class of weight 10 expects 10000 and must
        // miss by less than 500.
        const double expected = draws * rarity.weight / 65.0;
        EXPECT_LT(std::abs(inClass - expected), expected * 0.05);
    }
}

}  // namespace
}  // namespace vorn::test
