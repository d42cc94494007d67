// Booking progress records: their shapes, and times that only move forward
// whatever the device clock does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/LocalStorage.h"
#include "client/net/Server.h"
#include "engine/loop/VirtualClock.h"
#include "tests/client/net/ProgressFixture.h"

namespace vorn::test {
namespace {

// Books score, item and new level records through Server and reads them back from the user
// document. Each booking appends a record with its type, time and info. The time is the clock's,
// unless a record already has that time or a later one; then it is the latest time plus one
// millisecond. The latest time is remembered in memory and, after a restart, found again in the
// stored list. The virtual clock stands at kStart until a test moves it, so the expected times are
// exact.
constexpr std::int64_t kStart = engine::VirtualClock::kDefaultUtcStart;

// Keeps the order of the list and does not sort, so the checks see the times as they were stored.
std::vector<std::int64_t> Times(const JSON& list) {
    std::vector<std::int64_t> times;
    for (const JSON& record : *list.list()) times.push_back(record["datetime"].AsLong());
    return times;
}

using ProgressRecordTest = ProgressTest;

TEST_F(ProgressRecordTest, RecordsHaveTheirFieldsInOrderAndMarkTheDocument) {
    // Cleared first, so the flag checked after the first booking must have been set by that
    // booking.
    storage->needSaving = false;
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    EXPECT_TRUE(storage->needSaving);
    Server::AddItemProgress(JSON::Rec({{"Balão", 2}, {"Escudo", 1}}));
    Server::AddNewLevelProgress(JSON::Rec({{"level", 3}}));
    // The clock does not move during the test, so the second and third records are pushed to one
    // and two milliseconds after the first.
    const std::string t0 = std::to_string(kStart);
    const std::string t1 = std::to_string(kStart + 1);
    const std::string t2 = std::to_string(kStart + 2);
    EXPECT_EQ(ProgressText(),
              "[{\"type\":\"score\",\"datetime\":" + t0 +
                  ",\"info\":{\"score\":30,\"total_corrects\":3,\"total_answers\":4,"
                  "\"type\":\"SINGLE\",\"categoryId\":5}},"
                  "{\"type\":\"items\",\"datetime\":" +
                  t1 + ",\"info\":{\"Bal\\u00e3o\":2,\"Escudo\":1}}," +
                  "{\"type\":\"newLevel\",\"datetime\":" + t2 + ",\"info\":{\"level\":3}}]");
    // What reaches the disk at the end of the frame.
    LocalStorage::CheckAllNeedsSaving();
    EXPECT_EQ(JSON::Parse(LocalStorage::ReadCrypto(storage->filePath))["progress"].ToString(),
              ProgressText());
}

TEST_F(ProgressRecordTest, TheBookedInfoIsACopy) {
    JSON items = JSON::Rec({{"Balão", 2}});
    Server::AddItemProgress(items);
    // Changed after the booking: the stored record must keep its 2, so it may not share the
    // caller's map.
    items.Set("Balão", 40);
    EXPECT_EQ(Progress()[0]["info"].ToString(), R"({"Bal\u00e3o":2})");
}

TEST_F(ProgressRecordTest, APrizeBooksItsScoreAndItsItems) {
    // A score that is zero or missing books no score record, and items that are null or missing
    // book no items record. When both are there the score comes first. It goes to category 0 with
    // no answers, under the mode passed to GetPrize.
    struct Case {
        const char* prize;
        const char* expectedInfos;
    } cases[] = {
        {R"({"score":30,"items":{"Bal\u00e3o":2}})",
         R"([{"score":30,"total_corrects":0,"total_answers":0,"type":"journey","categoryId":0},{"Bal\u00e3o":2}])"},
        {R"({"score":30})",
         R"([{"score":30,"total_corrects":0,"total_answers":0,"type":"journey","categoryId":0}])"},
        {R"({"score":0,"items":{"Escudo":1}})", R"([{"Escudo":1}])"},
        {R"({"score":0,"items":null})", "[]"},
        {R"({})", "[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prize);
        // Emptied in each round, so the infos compared belong to one prize.
        StoreProgress({});
        Server::GetPrize(JSON::Parse(c.prize), "journey");
        JSONList infos;
        for (const JSON& record : *Progress().list()) infos.push_back(record["info"]);
        EXPECT_EQ(JSON(infos).ToString(), c.expectedInfos);
    }
}

TEST_F(ProgressRecordTest, TimesStayStrictlyIncreasingWhateverTheClockDoes) {
    // Three in one millisecond.
    Server::AddScoreProgress(1, 0, 0, "SINGLE", 1);
    Server::AddScoreProgress(1, 0, 0, "SINGLE", 1);
    Server::AddItemProgress(JSON::Rec({{"Balão", 1}}));
    EXPECT_EQ(Times(Progress()), (std::vector<std::int64_t>{kStart, kStart + 1, kStart + 2}));

    // The clock moves on, then is set back an hour.
    clock->SetUtcMilliseconds(kStart + 5000);
    // The clock is ahead of the last record at kStart + 2 again, so this one takes the clock's
    // time of kStart + 5000 unchanged.
    Server::AddScoreProgress(1, 0, 0, "SINGLE", 1);
    clock->SetUtcMilliseconds(kStart - 3'600'000);
    Server::AddScoreProgress(1, 0, 0, "SINGLE", 1);
    // With the clock an hour back the record follows the last one instead: 5000 + 1.
    EXPECT_EQ(Times(Progress()).back(), kStart + 5001);

    // A new process (nothing remembered in memory) with the clock still
    // behind the stored records.
    ServerProgress::Reset();
    EXPECT_EQ(Server::lastProgressDatetime(), 0);
    // Nothing is remembered now and the clock is behind, so the last time has to come from the
    // stored list: 5001 + 1 = 5002.
    Server::AddItemProgress(JSON::Rec({{"Balão", 1}}));
    const std::vector<std::int64_t> times = Times(Progress());
    ASSERT_EQ(times.size(), 6u);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_LT(times[i - 1], times[i]) << i;
    EXPECT_EQ(times.back(), kStart + 5002);
    EXPECT_EQ(Server::lastProgressDatetime(), kStart + 5002);
}

TEST_F(ProgressRecordTest, ABackwardClockDoesNotMakeTheMergeDropRecords) {
    // The first three records take the times 10000 to 10002 after kStart. After the reset and the
    // step back the next four follow at 10003 to 10006, so the merge sees rising times and puts
    // all seven into one record of 7 x 10 = 70 points.
    clock->SetUtcMilliseconds(kStart + 10'000);
    for (int i = 0; i < 3; ++i) Server::AddScoreProgress(10, 1, 1, "SINGLE", 5);
    ServerProgress::Reset();
    clock->SetUtcMilliseconds(kStart);
    for (int i = 0; i < 4; ++i) Server::AddScoreProgress(10, 1, 1, "SINGLE", 5);
    Server::MergeLocalProgress();
    EXPECT_FALSE(ErrorLogged("has lower datetime"));
    ASSERT_EQ(Progress().Count(), 1u);
    const JSON info = Progress()[0]["info"];
    EXPECT_EQ(info["score"].AsLong(), 70);
    EXPECT_EQ(info["dates"].Count(), 7u);
}

TEST_F(ProgressRecordTest, BookingWithoutAUserDocumentIsLoggedAndKeepsNothing) {
    Server::SetUserStorage(nullptr);
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    EXPECT_TRUE(ErrorLogged("booked without a user document"));
    // A booking that was not stored must not move the remembered time forward.
    EXPECT_EQ(Server::lastProgressDatetime(), 0);
    // The fixture still holds the document that Server no longer uses, and nothing was written to
    // it.
    EXPECT_EQ(ProgressText(), "[]");
}

TEST_F(ProgressRecordTest, AMissingOrBrokenListIsStartedAfresh) {
    // The empty text stands for a missing key. The other two are a string and a map where a list
    // belongs.
    for (const char* stored : {"", R"("oops")", "{}"}) {
        SCOPED_TRACE(stored);
        if (*stored) {
            storage->data.Set("progress", JSON::Parse(stored));
        } else {
            // Erased directly from the map, as the key has to be gone, not merely hold another
            // value. This also removes the list from SetUp.
            storage->data.dict()->erase("progress");
        }
        Server::AddNewLevelProgress(JSON::Rec({{"level", 1}}));
        ASSERT_TRUE(Progress().IsList());
        // The broken value is replaced by a new list that holds just the booked record.
        EXPECT_EQ(Progress().Count(), 1u);
    }
}

}  // namespace
}  // namespace vorn::test
