// Compacting the progress list: records of one kind (and category) merge
// into records of at most ten members that keep every total.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "tests/client/net/ProgressFixture.h"

namespace vorn::test {
namespace {

// Runs progress lists through MergeProgressList and checks the result, either as short text made
// by Shape or by adding up totals. A merged record holds the sums of its members, lists their
// times under "dates" and takes the time of its newest member, and the output is ordered by time.
// A record with ten dates is full, so the next one of its kind starts another. MergeLocalProgress
// does the same to the stored list and saves the document. T is the base time that Shape subtracts
// again, which keeps the expected texts short.
constexpr std::int64_t T = 1'700'000'000'000;

// A compact view of a merged list: one line per record, "type@time" with the
// fields that matter.
std::string Shape(const JSONList& records) {
    std::string out;
    for (const JSON& r : records) {
        const JSON info = r["info"];
        out += r["type"].Str() + "@" + std::to_string(r["datetime"].AsLong() - T);
        if (r["type"] == "score") {
            out += " c" + info["categoryId"].Str() + " s" + info["score"].Str() + " k" +
                   info["total_corrects"].Str() + " a" + info["total_answers"].Str();
        }
        // Printed only where the key exists, so the text tells a record that carries member times
        // from one that does not, such as a new level.
        if (info.HasKey("dates")) {
            out += " d[";
            for (const JSON& d : *info["dates"].list()) out += std::to_string(d.AsLong() - T) + ",";
            out += "]";
        }
        if (r["type"] == "items") {
            for (const auto& [key, count] : *info.dict()) {
                // In an items record the dates sit in the same map as the item names, so this key
                // has to be skipped or it would be printed as an item.
                if (key != "dates") out += " " + key + "=" + count.Str();
            }
        }
        out += ";";
    }
    return out;
}

// Builds a score record of category 5 as an earlier merge leaves it: t and dates are offsets from
// T, score is the sum, and the answer counts are zero.
JSON Merged(std::int64_t t, const JSON& score, std::vector<std::int64_t> dates) {
    JSONList ds;
    for (std::int64_t d : dates) ds.push_back(JSON(T + d));
    const JSON record = ProgressTest::Score(T + t, 5, 0);
    // This handle shares its map with the record, so the two Set calls below also change the
    // record that is returned.
    const JSON info = record["info"];
    info.Set("score", score);
    info.Set("dates", JSON(ds));
    return record;
}

using ProgressMergeTest = ProgressTest;

TEST_F(ProgressMergeTest, MergesByKindAndCategory) {
    const JSON balao = JSON::Rec({{"Balão", 2}});
    // In the first case six scores of 10 give 60 at time 7, their newest member, so the items
    // record of time 4 comes out ahead of them; even that lone record gets a dates list. In the
    // partly merged cases the record with dates does not join the one being collected. That one is
    // written out as it stands, and the record with dates collects from then on: 50 + 1 = 51 with
    // dates 0, 3 and 4.
    struct Case {
        const char* name;
        JSONList records;
        const char* shape;
    } cases[] = {
        {"six scores of one category and one items record",
         {Score(T + 1, 5, 10, 1, 2), Score(T + 2, 5, 10, 1, 2), Score(T + 3, 5, 10, 1, 2),
          Items(T + 4, balao), Score(T + 5, 5, 10, 1, 2), Score(T + 6, 5, 10, 1, 2),
          Score(T + 7, 5, 10, 1, 2)},
         "items@4 d[4,] Balão=2;score@7 c5 s60 k6 a12 d[1,2,3,5,6,7,];"},
        {"twelve scores of one category: ten, then two",
         {Score(T + 1, 3, 1), Score(T + 2, 3, 1), Score(T + 3, 3, 1), Score(T + 4, 3, 1),
          Score(T + 5, 3, 1), Score(T + 6, 3, 1), Score(T + 7, 3, 1), Score(T + 8, 3, 1),
          Score(T + 9, 3, 1), Score(T + 10, 3, 1), Score(T + 11, 3, 1), Score(T + 12, 3, 1)},
         "score@10 c3 s10 k0 a0 d[1,2,3,4,5,6,7,8,9,10,];score@12 c3 s2 k0 a0 d[11,12,];"},
        {"a new level keeps its place; the merged score goes by its newest member",
         {Score(T + 1, 5, 10), Level(T + 2, 1), Score(T + 3, 5, 10), Level(T + 4, 2),
          Score(T + 5, 1, 7), Score(T + 6, 5, 10)},
         "newLevel@2;newLevel@4;score@5 c1 s7 k0 a0 d[5,];score@6 c5 s30 k0 a0 d[1,3,6,];"},
        {"modes of one category merge",
         {Score(T + 1, 2, 5, 1, 1, "SINGLE"), Score(T + 2, 2, 5, 0, 0, "journey")},
         "score@2 c2 s10 k1 a1 d[1,2,];"},
        {"items add up by name",
         {Items(T + 1, JSON::Rec({{"Balão", 2}})), Items(T + 2, JSON::Rec({{"Escudo", 1}})),
          Items(T + 3, JSON::Rec({{"Balão", 3}, {"Escudo", 1}}))},
         "items@3 d[1,2,3,] Balão=5 Escudo=2;"},
        {"a full merged record passes unchanged",
         {Merged(20, 100, {1, 2, 3, 4, 5, 6, 7, 8, 9, 20}), Score(T + 21, 5, 1)},
         "score@20 c5 s100 k0 a0 d[1,2,3,4,5,6,7,8,9,20,];score@21 c5 s1 k0 a0 d[21,];"},
        {"a partly merged record takes over the accumulator, in time order",
         {Score(T + 1, 5, 1), Level(T + 2, 1), Merged(3, 50, {0, 3}), Score(T + 4, 5, 1)},
         "score@1 c5 s1 k0 a0 d[1,];newLevel@2;score@4 c5 s51 k0 a0 d[0,3,4,];"},
        {"a partly merged items record takes over the items accumulator, in time order",
         {Items(T + 1, balao), Level(T + 2, 1),
          Items(T + 3, JSON::Rec({{"Escudo", 4}, {"dates", JSON::List({JSON(T), JSON(T + 3)})}})),
          Items(T + 4, JSON::Rec({{"Escudo", 1}}))},
         "items@1 d[1,] Balão=2;newLevel@2;items@4 d[0,3,4,] Escudo=5;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shape(Server::MergeProgressList(c.records)), c.shape);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgressMergeTest, OutOfOrderAndRepeatedTimesLoseNothing) {
    // Written by an older build: out of order, and two records of one time.
    const JSONList records = {Score(T + 5, 5, 10), Score(T + 1, 5, 20), Score(T + 3, 5, 40),
                              Items(T + 3, JSON::Rec({{"Balão", 1}}))};
    // The scores arrive at times 5, 1 and 3 and still add up to 10 + 20 + 40 = 70, with their
    // dates sorted. The items record shares time 3 with a score and is kept too, without a dates
    // list. The wrong order is logged as an error, but no points are lost.
    EXPECT_EQ(Shape(Server::MergeProgressList(records)),
              "items@3 Balão=1;score@5 c5 s70 k0 a0 d[1,3,5,];");
    EXPECT_TRUE(ErrorLogged("has lower datetime than"));
}

TEST_F(ProgressMergeTest, RandomListsKeepEveryTotalAndComeOutInOrder) {
    // The fixed seed repeats the same lists on each run with the same standard library, so the
    // round named in a failure can be found again.
    std::mt19937 random(20240611);
    const char* names[] = {"Balão", "Escudo", "Congelar"};
    for (int round = 0; round < 200; ++round) {
        JSONList records;
        std::map<std::string, std::int64_t> expected;
        std::int64_t t = T;
        const int count = std::uniform_int_distribution<int>(0, 40)(random);
        for (int i = 0; i < count; ++i) {
            // A step of at least 1 keeps the times strictly increasing, which the order check on
            // the merged list relies on.
            t += std::uniform_int_distribution<int>(1, 1000)(random);
            // 0 to 3 give a score in the category of that number, 4 gives an item and 5 a new
            // level, so about two thirds of the records are scores.
            const int kind = std::uniform_int_distribution<int>(0, 5)(random);
            if (kind <= 3) {
                const int category = kind;  // 0 is "no category"
                const int score = std::uniform_int_distribution<int>(0, 300)(random);
                records.push_back(Score(t, category, score, 1, 2));
                expected["score " + std::to_string(category)] += score;
                expected["answers " + std::to_string(category)] += 2;
            } else if (kind == 4) {
                const char* name = names[std::uniform_int_distribution<int>(0, 2)(random)];
                records.push_back(Items(t, JSON::Rec({{name, 1}})));
                expected[name] += 1;
            } else {
                records.push_back(Level(t, 1));
                expected["levels"] += 1;
            }
        }
        // Merging twice (as two sends would) keeps the totals too.
        JSONList merged = Server::MergeProgressList(Server::MergeProgressList(records));
        std::map<std::string, std::int64_t> got;
        // Zero lies below all the times used here, so the first record passes the order check.
        std::int64_t previous = 0;
        std::size_t members = 0;
        for (const JSON& r : merged) {
            const JSON info = r["info"];
            EXPECT_GT(r["datetime"].AsLong(), previous);
            previous = r["datetime"].AsLong();
            EXPECT_LE(info["dates"].Count(), 10u);
            // A record without dates stands for itself alone. The sum has to equal the number of
            // input records, so a lost member or one listed twice changes it.
            members += info.HasKey("dates") ? info["dates"].Count() : 1;
            if (r["type"] == "score") {
                got["score " + info["categoryId"].Str()] += info["score"].AsLong();
                got["answers " + info["categoryId"].Str()] += info["total_answers"].AsLong();
            } else if (r["type"] == "items") {
                for (const auto& [key, value] : *info.dict()) {
                    // The dates share the map with the item names and must not be added up as a
                    // count.
                    if (key != "dates") got[key] += value.AsLong();
                }
            } else {
                got["levels"] += 1;
            }
        }
        // A sum of zero creates its key on both sides, so a category that scored nothing still
        // compares equal. ASSERT ends the test at the first bad round instead of reporting the
        // later ones as well.
        ASSERT_EQ(got, expected) << "round " << round;
        ASSERT_EQ(members, records.size()) << "round " << round;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgressMergeTest, MergeLocalProgressReplacesAndSavesTheList) {
    StoreProgress({Score(T + 1, 5, 10), Score(T + 2, 5, 10), Level(T + 3, 2)});
    Server::MergeLocalProgress();
    const std::string expected = "score@2 c5 s20 k0 a0 d[1,2,];newLevel@3;";
    EXPECT_EQ(Shape(Progress().As<JSONList>()), expected);
    // Reads the file back without a call to CheckAllNeedsSaving, so the merge has to write the
    // document itself.
    const JSON onDisk = JSON::Parse(LocalStorage::ReadCrypto(storage->filePath));
    EXPECT_EQ(Shape(onDisk["progress"].As<JSONList>()), expected);
}

TEST_F(ProgressMergeTest, AFailedMergeLeavesTheListAsItWas) {
    // A score record whose info is not a map cannot take dates.
    StoreProgress(
        {JSON::Rec({{"type", "score"}, {"datetime", T + 1}, {"info", "x"}}), Score(T + 2, 5, 10)});
    // The text taken here must match after the failure. The merge therefore may not change the
    // stored records while it works, and the list is replaced only once the whole merge has
    // succeeded.
    const std::string before = ProgressText();
    Server::MergeLocalProgress();
    EXPECT_TRUE(ErrorLogged("ERROR IN MergeLocalProgress: "));
    EXPECT_EQ(ProgressText(), before);
}

TEST_F(ProgressMergeTest, WithoutAUserDocumentNothingHappens) {
    // MergeLocalProgress has to return with a warning here instead of using the null document.
    Server::SetUserStorage(nullptr);
    Server::MergeLocalProgress();
    EXPECT_TRUE(AnyContains(warnings, "MergeLocalProgress ERROR::userStorage == null"));
}

}  // namespace
}  // namespace vorn::test
