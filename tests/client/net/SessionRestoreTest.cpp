// Restoring a session at start-up from local storage, with and without the
// server, and what the start-up synchronisation stores.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "client/core/Msg.h"
#include "client/data/LocalStorage.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/engine/net/TestHttpServer.h"

namespace vorn::test {
namespace {

// Signs up a user, then plays the next start of the app on the same saved files and checks what
// Restore brings back, sends and stores. A case first changes local data while signed in, then
// calls NewProcess, whose address picks the reference server, a dead one or a scripted fake, and
// then Restore. That order matters: the token is empty after NewProcess until the restore fills it
// in again. The fake-server cases reuse this set-up and script the answer body under a mutex.
class SessionRestoreTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        SignUp("ana@example.com");
        // Kept while signed in, because the cases compare it after a restart and build the name of
        // the user's .sav file from it.
        userId = Server::id();
    }
    std::string userId;
};

TEST_F(SessionRestoreTest, ANewProcessRestoresAndSendsTheProgress) {
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    const std::string token = Server::token();
    NewProcess(base);
    // Shows that the new process starts signed out, so the matching token further down comes from
    // the restore.
    EXPECT_TRUE(Server::token().empty());
    ASSERT_EQ(Restore(), true);
    EXPECT_EQ(Server::id(), userId);
    EXPECT_EQ(Server::token(), token);
    // The empty list means the one booked record was accepted, and the score of 30 (not 60) means
    // sending it did not count it a second time.
    EXPECT_EQ(Progress().ToString(), "[]");
    EXPECT_EQ(Doc()["scores"]["5"]["score"].AsLong(), 30);
    EXPECT_EQ(CountClientLogStartingWith("Has progress to send, lastSentProgressDate:"), 1);
    EXPECT_FALSE(Server::offlineMode());
}

TEST_F(SessionRestoreTest, WithoutTheServerTheUserPlaysOnLocalData) {
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    NewProcess(DeadBase());
    ASSERT_EQ(Restore(), true);
    // An unreachable server still restores the session: offline mode goes on, no message opens,
    // and the unsent record stays in the list.
    EXPECT_TRUE(Server::offlineMode());
    EXPECT_FALSE(Msg::IsOpen());
    EXPECT_EQ(Progress().Count(), 1u);

    // Offline play: rounds are booked and shown.
    Server::UpdateLocalValues();
    Server::AddScoreProgress(10, 1, 1, "SINGLE", 5);
    SessionResult sync;
    Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), sync.Callback());
    // Nothing is pumped in between, so the refusal has to arrive before SyncWithServer returns.
    // The result is optional, so this also fails if the callback never ran.
    EXPECT_EQ(sync.ok, false);
    // 30 from before the restart plus 10 booked offline.
    EXPECT_EQ(Server::scores()["5"]["score"].AsLong(), 40);
    EXPECT_EQ(Server::user()["email"], "ana@example.com");
    EXPECT_EQ(Progress().Count(), 2u);

    // Back online at the next start: everything reaches the server.
    NewProcess(base);
    ASSERT_EQ(Restore(), true);
    EXPECT_EQ(Progress().Count(), 0u);
    // Still 30 + 10 = 40: sending both records neither loses nor doubles the points already shown
    // offline.
    EXPECT_EQ(Doc()["scores"]["5"]["score"].AsLong(), 40);
}

TEST_F(SessionRestoreTest, WhatCannotBeRestoredReportsFalse) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        // Picks the address for the restart and, with it, the number of requests expected from
        // Restore.
        bool online;
    } cases[] = {
        {"no saved log-in", [] { PPrefs::Set("last_logged_user_id", JSON::Null()); }, true},
        {"the user's file is gone",
         [this] { std::filesystem::remove(clientData / (userId + ".sav")); }, true},
        {"a saved id that names no user document",
         [] { PPrefs::Set("last_logged_user_id", "../global"); }, true},
        {"offline without a user record",
         [] {
             Server::userStorage()->data.dict()->erase("user");
             Server::userStorage()->data.UpdateJson();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages the stored session, so each gets a fresh sign-up. Tearing down first
        // keeps the calls paired with the set-up before the test and the tear-down after it.
        TearDown();
        SetUp();
        c.prepare();
        NewProcess(c.online ? base : DeadBase());
        // Read after NewProcess, so the difference covers Restore alone.
        const int before = Server::numRequests();
        EXPECT_EQ(Restore(), false);
        EXPECT_FALSE(Msg::IsOpen());
        // The online cases fail on local data without asking the server. The offline one makes a
        // single attempt first and then finds no user record to play with.
        EXPECT_EQ(Server::numRequests(), before + (c.online ? 0 : 1));
    }
}

TEST_F(SessionRestoreTest, ARefusedSessionIsShownAndReportsFalse) {
    // Replaces the saved token before the restart. Unlike a dead server, a refusal opens a message
    // and leaves offline mode off.
    Server::userStorage()->data.Set("token", "vencido");
    NewProcess(base);
    ASSERT_EQ(Restore(), false);
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_FALSE(Server::offlineMode());
    // The server's own words for that token.
    const Outcome direct = CallAndWait("userProgress");
    EXPECT_EQ(direct.error["type"], "AUTH");
    EXPECT_EQ(Msg::GetText(), direct.error["error"].Str());
}

TEST_F(SessionRestoreTest, ALongListIsMergedAndRecordsBookedMeanwhileStay) {
    for (int i = 0; i < 7; ++i) Server::AddScoreProgress(10, 1, 1, "SINGLE", 5);
    NewProcess(base);
    SessionResult result;
    // Started without waiting, unlike Restore, so the case can act between the request and its
    // answer.
    Server::LocalLogin(result.Callback());
    // Merged before it went out.
    ASSERT_EQ(Progress().Count(), 1u);
    // Seven bookings of 10 become one record that keeps all seven dates; the server side later
    // counts 70.
    EXPECT_EQ(Progress()[0]["info"]["dates"].Count(), 7u);
    // Booked while the request is under way. The answer may remove just the merged record that was
    // sent, so this one must be what remains.
    Server::AddItemProgress(JSON::Rec({{"Escudo", 1}}));
    ASSERT_TRUE(Pump([&] { return result.ok.has_value(); }));
    ASSERT_EQ(result.ok, true);
    ASSERT_EQ(Progress().Count(), 1u);
    EXPECT_EQ(Progress()[0]["type"], "items");
    EXPECT_EQ(Doc()["scores"]["5"]["score"].AsLong(), 70);
}

TEST_F(SessionRestoreTest, OldQuizAndJourneyListsAreCleared) {
    Server::userStorage()->data.Set("quizzes", JSON::List({1}));
    Server::userStorage()->data.Set("journeys", JSON::Rec({{"a", 1}}));
    NewProcess(base);
    ASSERT_EQ(Restore(), true);
    EXPECT_FALSE(Doc().HasKey("quizzes"));
    EXPECT_FALSE(Doc().HasKey("journeys"));
    EXPECT_EQ(CountClientLog("CLEARING quizzes and journeys!"), 1);
    // Writes pending changes out first; the check below reads the file, not the data in memory.
    LocalStorage::CheckAllNeedsSaving();
    const JSON onDisk =
        JSON::Parse(LocalStorage::ReadCrypto((clientData / (userId + ".sav")).string()));
    EXPECT_FALSE(onDisk.HasKey("quizzes"));
}

// The start-up call as sent, and answers the reference server never gives.
class SessionRestoreFakeTest : public SessionRestoreTest {
  protected:
    // Takes the mutex the fake's handler also takes, so the body can be changed while the fake is
    // running.
    void Answer(const std::string& body) {
        std::lock_guard lock(mutex);
        answer = body;
    }
    std::unique_ptr<TestHttpServer> fake;
    std::mutex mutex;
    // An object without records still counts as a successful answer, so a restore against it
    // reports true.
    std::string answer = "{}";

    // Every request gets the current answer, whatever its path. NewProcess comes last, so the
    // following Restore goes to the fake.
    void StartFake() {
        fake = std::make_unique<TestHttpServer>([this](const ReceivedRequest&) {
            std::lock_guard lock(mutex);
            CannedResponse r;
            r.headers = {{"Content-Type", "application/json"}};
            r.body = answer;
            return r;
        });
        NewProcess(fake->Url(""));
    }
};

TEST_F(SessionRestoreFakeTest, TheStartUpCallAsksForEverythingWithTheVersionsHeld) {
    Server::globalStorage()->data.Set("cardVersion", 77);
    // Needs 64 bits: 1,700,000,000,123 does not fit in a 32-bit integer.
    Server::globalStorage()->data.Set("questionsLastUpdate", JSON(std::int64_t{1'700'000'000'123}));
    Server::AddNewLevelProgress(JSON::Rec({{"level", 2}}));
    StartFake();
    ASSERT_EQ(Restore(), true);
    const std::vector<ReceivedRequest> got = fake->Received();
    ASSERT_FALSE(got.empty());
    const ReceivedRequest& call = got.back();
    EXPECT_EQ(call.target, "/app");
    EXPECT_EQ(call.Header("_deviceid"), Server::DeviceId());
    EXPECT_FALSE(call.Header("_token").empty());
    const JSON body = JSON::Parse(call.body)["userProgress"];
    // The stored 77 and 1700000000123 go out as the values for cards and questions, while the
    // other entries carry 1. Comparing text also fixes the order of the keys.
    EXPECT_EQ(body["returnInfos"].ToString(),
              R"({"user":1,"dailyBonus":1,"popup":1,"cards":77,"scores":1,"categories":1,)"
              R"("questions":1700000000123,"sponsors":1,"publicJourneys":1})");
    ASSERT_EQ(body["progressList"].Count(), 1u);
    EXPECT_EQ(body["progressList"][0]["type"], "newLevel");
}

TEST_F(SessionRestoreFakeTest, AnAnswerWithoutRecordsKeepsWhatIsStored) {
    const JSON global = Server::globalStorage()->data;
    const std::string categories = global["categories"].ToString();
    const std::string sponsors = global["sponsors"].ToString();
    // Given a value here so that the null found after the restore shows the answer cleared it.
    global.Set("questionPriorities", JSON::Rec({{"1", JSON::List()}}));
    global.Set("sponsorIntros", JSON::List({1}));
    const std::string user = Doc()["user"].ToString();
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    std::vector<std::string> catalogKeys;

    StartFake();
    Server::SetOnCatalogStored([&](std::string_view key) { catalogKeys.emplace_back(key); });
    Answer(R"({"dailyBonus":{"day":2},"popup":{"key":"p1"}})");
    ASSERT_EQ(Restore(), true);

    const JSON g = Server::globalStorage()->data;
    EXPECT_EQ(g["categories"].ToString(), categories);
    EXPECT_EQ(g["sponsors"].ToString(), sponsors);
    // Missing categories and sponsors leave the stored ones alone, but missing priorities
    // overwrite theirs: the key stays and its value becomes null.
    EXPECT_TRUE(g.HasKey("questionPriorities"));
    EXPECT_TRUE(g["questionPriorities"].IsNull());
    // A pop-up without introductions drops the stored ones.
    EXPECT_TRUE(g["sponsorIntros"].IsNull());
    EXPECT_EQ(Server::dailyBonus().ToString(), R"({"day":2})");
    EXPECT_EQ(Server::popup()["key"], "p1");
    EXPECT_TRUE(catalogKeys.empty());
    EXPECT_EQ(Doc()["user"].ToString(), user);
    // Accepted all the same: the record sent is gone.
    EXPECT_EQ(Progress().Count(), 0u);

    // New catalog records replace the stored ones and are announced.
    Answer(R"({"sponsors":[{"name":"S"}],"publicJourneys":[],"cards":[{"id":1}],"cardVersion":9,)"
           R"("popup":{"sponsorIntros":[{"key":"i"}]},"questionPriorities":{"2":[]}})");
    NewProcess(fake->Url(""));
    // Set after the restart and before Restore, so it catches what the start-up answer stores.
    Server::SetOnCatalogStored([&](std::string_view key) { catalogKeys.emplace_back(key); });
    ASSERT_EQ(Restore(), true);
    const JSON g2 = Server::globalStorage()->data;
    EXPECT_EQ(g2["sponsors"].ToString(), R"([{"name":"S"}])");
    // An empty list counts as a record: it is stored and announced, unlike a missing key.
    EXPECT_EQ(g2["publicJourneys"].ToString(), "[]");
    EXPECT_EQ(g2["cardVersion"].AsInt(), 9);
    EXPECT_EQ(g2["sponsorIntros"].ToString(), R"([{"key":"i"}])");
    EXPECT_EQ(g2["questionPriorities"].ToString(), R"({"2":[]})");
    // Cards, their version and the question priorities arrive in the same answer but are not
    // announced.
    EXPECT_EQ(catalogKeys, (std::vector<std::string>{"sponsors", "publicJourneys"}));
}

}  // namespace
}  // namespace vorn::test
