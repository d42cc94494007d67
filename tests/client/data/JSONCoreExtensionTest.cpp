/*
 * Exercises the CoreExtension helpers on plain containers and on JSON lists and maps: random pick,
 * removal from the front, access from the back, dictionaries keyed by name, element conversion and
 * the JSON factories. Several of them work on the caller's container itself, so the tests compare
 * addresses and sizes as well as values. Element conversion follows the same rules as reading a
 * node, and a JSON node of the wrong kind yields an empty result instead of an error.
 */
#include "client/core/CoreExtension.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/Random.h"

using namespace vorn;

namespace {

TEST(JSONCoreExtension, GetRandUsesTheEngineRange) {
    std::vector<std::string> items{"a", "b", "c", "d", "e"};
    for (std::uint64_t seed : {1u, 7u, 42u}) {
        engine::Random::Seed(seed);
        const int expected = engine::Random::Range(0, 5);
        // Seeding again with the same value replays the draw, so GetRand has to land on the index
        // that Range(0, 5) just gave. Comparing addresses also shows that it returns a reference
        // into the vector.
        engine::Random::Seed(seed);
        EXPECT_EQ(&CoreExtension::GetRand(items), &items[static_cast<std::size_t>(expected)]);
    }
    std::set<std::string> seen;
    // With five items, 500 draws leave practically no chance that one is never picked.
    for (int i = 0; i < 500; ++i) seen.insert(CoreExtension::GetRand(items));
    EXPECT_EQ(seen.size(), items.size());
    std::vector<int> empty;
    EXPECT_THROW(CoreExtension::GetRand(empty), std::out_of_range);
}

TEST(JSONCoreExtension, ShiftAndLast) {
    const JSON list = JSON::Parse("[1,2,3,4]");
    // This is the node's own list, so Shift removes the element from the node itself: [1,2,3,4]
    // becomes [2,3,4].
    JSONList& items = *list.list();
    EXPECT_EQ(CoreExtension::Shift(items).AsLong(), 1);
    EXPECT_EQ(items.size(), 3u);
    EXPECT_EQ(CoreExtension::Last(items).AsLong(), 4);
    // The second argument counts back from the end: of [2,3,4], 0 gives 4 and 2 gives 2, so 3
    // would lie before the first element.
    EXPECT_EQ(CoreExtension::Last(items, 2).AsLong(), 2);
    EXPECT_THROW(CoreExtension::Last(items, 3), std::out_of_range);
    std::vector<int> empty;
    EXPECT_THROW(CoreExtension::Shift(empty), std::out_of_range);
    EXPECT_THROW(CoreExtension::Last(empty), std::out_of_range);
}

// Carries its name in a field, where Named offers it through a method; toDict has to take the key
// from either, and from objects held by value or by shared_ptr.
struct Sprite {
    std::string name;
    int id;
};

struct Named {
    explicit Named(std::string n) : n_(std::move(n)) {}
    const std::string& name() const { return n_; }

  private:
    std::string n_;
};

TEST(JSONCoreExtension, NamedObjectsByName) {
    const auto byName = CoreExtension::toDict(std::vector<Sprite>{{"star", 1}, {"coin", 2}});
    ASSERT_EQ(byName.size(), 2u);
    EXPECT_EQ(byName.at("coin").id, 2);

    const auto pointers = CoreExtension::toDict(std::vector<std::shared_ptr<Named>>{
        std::make_shared<Named>("a"), std::make_shared<Named>("b")});
    EXPECT_EQ(pointers.at("b")->name(), "b");

    // A repeated name throws instead of silently dropping one of the two objects, and a null
    // pointer has no name to file it under.
    EXPECT_THROW(CoreExtension::toDict(std::vector<Sprite>{{"x", 1}, {"x", 2}}),
                 std::invalid_argument);
    EXPECT_THROW(CoreExtension::toDict(std::vector<std::shared_ptr<Named>>{nullptr}),
                 std::invalid_argument);
}

TEST(JSONCoreExtension, ConvertedMapsAndLists) {
    const JSON doc = JSON::Parse(R"({"m":{"z":1.5,"a":"x","n":7},"l":[1,2.9,"3"]})");
    const OrderedMap<int> ints = CoreExtension::toDict<int>(doc["m"]);
    // The keys come in document order, not sorted.
    EXPECT_EQ(ints.keys(), (std::vector<std::string>{"z", "a", "n"}));
    EXPECT_EQ(ints.at("z"), 1);
    // A value that does not convert keeps its key and reads as 0.
    EXPECT_EQ(ints.at("a"), 0);
    EXPECT_EQ(ints.at("n"), 7);
    EXPECT_EQ(CoreExtension::toDict<std::string>(doc["m"]).at("a"), "x");
    EXPECT_TRUE(CoreExtension::toDict<int>(doc["l"]).empty());

    // 2.9 truncates to 2, and the string "3" gives 0 because digits in a string do not count as a
    // number.
    EXPECT_EQ(CoreExtension::toList<int>(doc["l"]), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(CoreExtension::toList<double>(*doc["l"].list()), (std::vector<double>{1, 2.9, 0}));
    EXPECT_TRUE(CoreExtension::toList<int>(doc["m"]).empty());

    const std::map<std::string, int> plain{{"b", 2}, {"a", 1}};
    const OrderedMap<JSON> asJson = CoreExtension::toDict<JSON>(plain);
    EXPECT_EQ(asJson.at("b").AsLong(), 2);
    EXPECT_EQ(CoreExtension::toList<long>(std::vector<int>{1, 2}), (std::vector<long>{1, 2}));
}

TEST(JSONCoreExtension, FactoriesReadTextOrBuildFromValues) {
    const JSON fromText = CoreExtension::JSON(std::string(R"({"a": [1]})"));
    EXPECT_EQ(fromText.type(), JSONTYPE::DICT);
    EXPECT_EQ(fromText.ToString(), R"({"a": [1]})");
    // A string argument is parsed as JSON text, not wrapped in a string node, so "[1]" gives a
    // list.
    EXPECT_EQ(CoreExtension::JSON("[1]").type(), JSONTYPE::LIST);
    EXPECT_EQ(CoreExtension::JSON(5).type(), JSONTYPE::LONG);
    EXPECT_EQ(CoreExtension::JSON(std::vector<int>{1}).ToString(), "[1]");
    // Building from a node makes a second node over the same list: the lists have one address, the
    // nodes two.
    const JSON shared = CoreExtension::JSON(fromText["a"]);
    EXPECT_EQ(shared.list(), fromText["a"].list());
    EXPECT_NE(shared.node(), fromText["a"].node());
}

}  // namespace
