// The working copies of the user and scores records: the server's last
// records with every unsent progress record applied on top.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "client/net/Server.h"
#include "tests/client/net/ProgressFixture.h"

namespace vorn::test {
namespace {

// Puts server records and unsent progress into the user document, runs UpdateLocalValues and
// compares Server::user() and Server::scores() with the expected text. A score record is added to
// its own category and to entry "0", which holds the overall total, while an items record is added
// to the item counts. Each update starts again from the stored records, so running it repeatedly
// does not count progress twice. T is the base time, and the small offsets added to it keep the
// records in order.
constexpr std::int64_t T = 1'700'000'000'000;

class ProgressLocalValuesTest : public ProgressTest {
  protected:
    // Replaces both server records and leaves the progress list alone, so a test sets that
    // separately.
    void StoreRecords(const char* userText, const char* scoresText) const {
        storage->data.Set("user", JSON::Parse(userText));
        storage->data.Set("scores", JSON::Parse(scoresText));
    }
};

TEST_F(ProgressLocalValuesTest, UnsentProgressIsAppliedOnTopOfTheServerRecords) {
    StoreRecords(
        R"({"name":"Ana","items":{"Bal\u00e3o":49,"Escudo":3},"new_level_bonus":{"score":500}})",
        R"({"0":{"score":100,"total_corrects":10,"total_answers":20},)"
        R"("5":{"score":40,"total_corrects":4,"total_answers":8}})");
    StoreProgress({Score(T + 1, 5, 30, 3, 4), Score(T + 2, 0, 7),
                   Items(T + 3, JSON::Rec({{"Balão", 3}, {"Congelar", 2}})), Level(T + 4, 1),
                   Score(T + 5, 9, 5, 1, 1)});
    const std::string stored = storage->data.ToString();

    Server::UpdateLocalValues();

    // Balão goes from 49 + 3 = 52 down to the limit of 50, and Congelar, missing from the server
    // record, starts at 0 and gets 2. The bonus comes out null with a newLevel record among the
    // unsent ones.
    EXPECT_EQ(
        Server::user().ToString(),
        R"({"name":"Ana","items":{"Bal\u00e3o":50,"Escudo":3,"Congelar":2},"new_level_bonus":null})");
    // Entry "0" takes the scores of all three records: 100 + 30 + 7 + 5 = 142. The record of
    // category 0 itself is counted once, not once as a category and again as the total. Category 5
    // gets 40 + 30 = 70, and category 9 is created from its first record.
    EXPECT_EQ(Server::scores().ToString(),
              R"({"0":{"score":142,"total_corrects":14,"total_answers":25},)"
              R"("5":{"score":70,"total_corrects":7,"total_answers":12},)"
              R"("9":{"score":5,"total_corrects":1,"total_answers":1}})");
    // Only the working copies change.
    EXPECT_EQ(storage->data.ToString(), stored);
    // Changes a nested map, so a copy of the top level alone would not be enough to keep the
    // document as it was.
    Server::user()["items"].Set("Balão", 0);
    EXPECT_EQ(storage->data.ToString(), stored);
}

TEST_F(ProgressLocalValuesTest, ItemCountsAreClampedToTheItemLimit) {
    // The sum of stored and gained is held between 0 and 50: 2 - 5 gives 0, and 0 + 51 gives 50.
    // The third case gains nothing, yet its 70 becomes 50, so the limit also applies to counts
    // that no record touches.
    struct Case {
        const char* items;
        const char* gained;
        const char* expected;
    } cases[] = {
        {R"({"Bal\u00e3o":49})", R"({"Bal\u00e3o":3})", R"({"Bal\u00e3o":50})"},
        {R"({"Bal\u00e3o":2})", R"({"Bal\u00e3o":-5})", R"({"Bal\u00e3o":0})"},
        {R"({"Bal\u00e3o":70})", "{}", R"({"Bal\u00e3o":50})"},
        {R"({})", R"({"Escudo":51})", R"({"Escudo":50})"},
        {R"({"Bal\u00e3o":50})", R"({"Bal\u00e3o":-1})", R"({"Bal\u00e3o":49})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.items) + " + " + c.gained);
        storage->data.Set("user", JSON::Rec({{"items", JSON::Parse(c.items)}}));
        StoreProgress({Items(T + 1, JSON::Parse(c.gained))});
        Server::UpdateLocalValues();
        EXPECT_EQ(Server::user()["items"].ToString(), c.expected);
    }
}

TEST_F(ProgressLocalValuesTest, MergedRecordsCountTheirSumsOnce) {
    StoreRecords(R"({"items":{}})", R"({"0":{"score":0,"total_corrects":0,"total_answers":0}})");
    StoreProgress({Score(T + 1, 5, 10, 1, 1), Score(T + 2, 5, 10, 1, 1),
                   Items(T + 3, JSON::Rec({{"Balão", 1}})),
                   Items(T + 4, JSON::Rec({{"Balão", 1}}))});
    Server::UpdateLocalValues();
    const std::string user = Server::user().ToString();
    const std::string scores = Server::scores().ToString();
    // The four records become two, holding 20 points and 2 Balão, each with a list of dates beside
    // its sums. The next update must use those sums as they are, without multiplying them by the
    // number of dates or taking "dates" for an item.
    Server::MergeLocalProgress();
    ASSERT_EQ(Progress().Count(), 2u);
    Server::UpdateLocalValues();
    EXPECT_EQ(Server::user().ToString(), user);
    EXPECT_EQ(Server::scores().ToString(), scores);
    EXPECT_EQ(Server::user()["items"]["Balão"].AsInt(), 2);
}

TEST_F(ProgressLocalValuesTest, MissingRecordsAndEntriesAreStartedEmpty) {
    // A user who never synchronised: no records at all.
    StoreProgress({Score(T + 1, 5, 30), Items(T + 2, JSON::Rec({{"Balão", 1}}))});
    Server::UpdateLocalValues();
    // Without a user record none is made up, so the gained Balão has nowhere to go. The scores are
    // started from nothing all the same.
    EXPECT_TRUE(Server::user().IsNull());
    EXPECT_EQ(Server::scores().ToString(),
              R"({"0":{"score":30,"total_corrects":0,"total_answers":0},)"
              R"("5":{"score":30,"total_corrects":0,"total_answers":0}})");

    // A user record without items, and score records without answer counts.
    storage->data.Set("user", JSON::Rec({{"name", "Ana"}}));
    // This record has no answer counts, and the score entries made from it get no such fields
    // either. The zeros in the case above come from Score, which writes them into its records.
    const JSON bare = JSON::Rec({{"type", "score"},
                                 {"datetime", T + 3},
                                 {"info", JSON::Rec({{"score", 4}, {"categoryId", 2}})}});
    StoreProgress({bare, Items(T + 4, JSON::Rec({{"Balão", 1}}))});
    Server::UpdateLocalValues();
    EXPECT_EQ(Server::user().ToString(), R"({"name":"Ana","items":{"Bal\u00e3o":1}})");
    EXPECT_EQ(Server::scores().ToString(), R"({"0":{"score":4},"2":{"score":4}})");
}

TEST_F(ProgressLocalValuesTest, TheCatalogListsAreBuiltOnEveryUpdate) {
    int built = 0;
    Server::SetUpdateCatalogLists([&] { ++built; });
    Server::UpdateLocalValues();
    Server::UpdateLocalValues();
    // The hook runs on both updates, so it has to cope with being called again when there is
    // nothing new to build.
    EXPECT_EQ(built, 2);

    // A failing catalog does not stop the records from being rebuilt.
    Server::SetUpdateCatalogLists([] { throw std::runtime_error("sem catálogo"); });
    storage->data.Set("user", JSON::Rec({{"items", JSON::Rec({{"Balão", 60}})}}));
    Server::UpdateLocalValues();
    EXPECT_TRUE(ErrorLogged("sem catálogo"));
    // The stored 60 comes out as 50, which shows that the user copy was rebuilt although the hook
    // threw.
    EXPECT_EQ(Server::user()["items"]["Balão"].AsInt(), 50);
}

}  // namespace
}  // namespace vorn::test
