/*
 * Checks OrderedMap, a map with string keys that iterates in the order in which keys were first
 * added and can also be addressed by position. The first test covers the different ways to insert
 * and look up, the second the agreement between lookups and positions while entries come and go.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/data/OrderedMap.h"

using namespace vorn;

namespace {

std::vector<std::string> Keys(const OrderedMap<int>& m) {
    return m.keys();
}

TEST(JSONOrderedMap, KeepsInsertionOrder) {
    OrderedMap<int> m;
    EXPECT_TRUE(m.insert("b", 1));
    EXPECT_TRUE(m.insert("a", 2));
    EXPECT_FALSE(m.insert("b", 3));  // present: unchanged
    // The result says whether a key was added, not whether a value changed: b becomes 4 and keeps
    // its first place.
    EXPECT_FALSE(m.insert_or_assign("b", 4));
    EXPECT_TRUE(m.insert_or_assign("c", 5));
    EXPECT_EQ(Keys(m), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(m.at("b"), 4);
    // Reading an absent key with [] adds it at the end with the value 0.
    EXPECT_EQ(m["new"], 0);
    EXPECT_EQ(Keys(m).back(), "new");
    EXPECT_THROW(m.at("none"), std::out_of_range);
    EXPECT_EQ(m.get("none"), nullptr);
    EXPECT_EQ(m.find("none"), m.end());
    EXPECT_EQ(m.find("a")->second, 2);
}

TEST(JSONOrderedMap, LookupsStayRightAsTheMapGrowsAndShrinks) {
    // Small maps are searched in order, larger ones through their index:
    // cross that line both ways.
    OrderedMap<int> m;
    // The second round refills the emptied map, so anything stale left from the first would show
    // up.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i) m.insert_or_assign("k" + std::to_string(i), i);
        for (int i = 0; i < 300; i += 2) EXPECT_TRUE(m.erase("k" + std::to_string(i)));
        EXPECT_FALSE(m.erase("k0"));
        ASSERT_EQ(m.size(), 150u);
        for (int i = 0; i < 300; ++i) {
            const int* v = m.get("k" + std::to_string(i));
            if (i % 2) {
                ASSERT_NE(v, nullptr) << i;
                EXPECT_EQ(*v, i);
                // With the even keys gone, the odd ones close up: k1 stands at 0, k3 at 1 and k299
                // at 149.
                EXPECT_EQ(m.index_of("k" + std::to_string(i)), static_cast<std::size_t>(i / 2));
            } else {
                EXPECT_EQ(v, nullptr) << i;
            }
        }
        for (int i = 1; i < 300; i += 2) m.erase("k" + std::to_string(i));
        EXPECT_TRUE(m.empty());
    }
    m.reserve(100);
    for (int i = 0; i < 5; ++i) m.insert("x" + std::to_string(i), i);
    EXPECT_EQ(m.at("x3"), 3);
    m.clear();
    EXPECT_FALSE(m.contains("x3"));
}

}  // namespace
