// Sending the progress to the in-process server: what is removed, what
// stays, and that nothing counts twice.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/data/PPrefs.h"
#include "client/net/Server.h"
#include "tests/client/net/SessionFixture.h"

namespace vorn::test {
namespace {

// Every test starts signed in, books progress through Server, sends it, and then compares views of
// the same numbers: the unsent list from Progress(), the stored document from Doc(), and the
// working copies in Server::scores() and Server::user(). ServerScore asks the server itself, so a
// record counted twice cannot hide behind a correct local value.
class ProgressSyncTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        SignUp("ana@example.com");
    }

    // The server's own totals, asked for without sending anything.
    JSON ServerScores() {
        // The empty progressList keeps the question free of side effects: totals can be read
        // between two steps of a test without sending what is still unsent.
        Outcome o = CallAndWait(
            "userProgress", JSON::Rec({{"progressList", JSON::List()},
                                       {"returnInfos", JSON::Rec({{"scores", 1}, {"user", 1}})}}));
        // EXPECT is used because gtest's ASSERT macros need a function returning void. After a
        // failed call the value is still returned, so the caller's own comparison runs as well.
        EXPECT_EQ(o.calls, 1) << o.error.ToString();
        return o.value;
    }
    // Every use makes a new round trip, so the number is the server's current one and not a copy
    // from an earlier answer.
    std::int64_t ServerScore(const char* category) {
        return ServerScores()["scores"][category]["score"].AsLong();
    }
};

TEST_F(ProgressSyncTest, AnAcceptedListIsRemovedAndTheRecordsComeBack) {
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    Server::GetPrize(JSON::Parse(R"({"score":20,"items":{"Balão":2}})"), "journey");
    ASSERT_EQ(Sync(), true);

    // Comparing the text shows that an empty list is left, not null or a missing key.
    EXPECT_EQ(Progress().ToString(), "[]");
    EXPECT_EQ(Doc()["scores"]["5"]["score"].AsLong(), 30);
    // Category 0 takes in both bookings: 30 from the round in category 5 and 20 from the prize,
    // which names no category, give 50.
    EXPECT_EQ(Doc()["scores"]["0"]["score"].AsLong(), 50);
    // The working copies are the server's records now (nothing unsent).
    EXPECT_EQ(Server::scores().ToString(), Doc()["scores"].ToString());
    EXPECT_EQ(Server::user()["items"]["Balão"].AsInt(), Doc()["user"]["items"]["Balão"].AsInt());
    // At least 2, not exactly 2, so the check does not depend on the account starting without this
    // item.
    EXPECT_GE(Server::user()["items"]["Balão"].AsInt(), 2);
    EXPECT_EQ(CountClientLogStartingWith("respSyncWithServer: "), 1);
    EXPECT_EQ(CountClientLog("SyncWithServer offlineMode[False]"), 1);
    EXPECT_EQ(ServerScore("5"), 30);
}

TEST_F(ProgressSyncTest, ARecordBookedWhileTheCallRunsStays) {
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    SessionResult result;
    Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), result.Callback());
    // The call is on its way; a round ends meanwhile.
    Server::AddScoreProgress(10, 1, 1, "SINGLE", 5);
    // ok stays empty until the callback has run, so has_value() marks the end of the call whether
    // it was accepted or refused.
    ASSERT_TRUE(Pump([&] { return result.ok.has_value(); }));
    ASSERT_EQ(result.ok, true);

    // Clearing the whole list on success would lose the round booked after sending; only the
    // record of 30 may go.
    ASSERT_EQ(Progress().Count(), 1u);
    EXPECT_EQ(Progress()[0]["info"]["score"].AsInt(), 10);
    EXPECT_EQ(Doc()["scores"]["5"]["score"].AsLong(), 30);
    // On screen: the server's 30 and the unsent 10.
    EXPECT_EQ(Server::scores()["5"]["score"].AsLong(), 40);

    // This call has just the 10 left to send, giving 30 + 10 = 40. Sending the first record again
    // and counting it would give 70.
    ASSERT_EQ(Sync(), true);
    EXPECT_EQ(Progress().Count(), 0u);
    EXPECT_EQ(ServerScore("5"), 40);
}

TEST_F(ProgressSyncTest, AnAcceptedCallRemovesOnlyWhatItSentWhenAnotherFollows) {
    // The first call sends two records; a third is booked and a second call
    // (which the server refuses) sends all three. The first answer must not
    // take the third record with it.
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    Server::AddScoreProgress(20, 2, 4, "SINGLE", 5);
    SessionResult first;
    Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), first.Callback());
    Server::AddScoreProgress(10, 1, 4, "SINGLE", 5);
    SessionResult second;
    // The text "sim" stands where the accepted calls pass 1. The records in this call are valid,
    // so they must survive the refusal.
    Server::SyncWithServer(JSON::Rec({{"user", "sim"}}), second.Callback());
    ASSERT_TRUE(Pump([&] { return first.ok.has_value() && second.ok.has_value(); }));
    EXPECT_EQ(first.ok, true);
    EXPECT_EQ(second.ok, false);
    ASSERT_TRUE(Msg::IsOpen());  // the refusal is shown

    // Of 30, 20 and 10, the first answer takes the two records it sent, and the refusal takes
    // nothing.
    ASSERT_EQ(Progress().Count(), 1u);
    EXPECT_EQ(Progress()[0]["info"]["score"].AsInt(), 10);
    // The confirmed 30 + 20 and the unsent 10 make 60, the same total the server reaches after the
    // next synchronisation.
    EXPECT_EQ(Server::scores()["5"]["score"].AsLong(), 60);

    ASSERT_EQ(Sync(), true);
    EXPECT_EQ(ServerScore("5"), 60);
}

TEST_F(ProgressSyncTest, TwoCallsInFlightCountEveryRecordOnce) {
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    SessionResult first;
    Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), first.Callback());
    // The first call is still unanswered, so its record of 30 is still on the list and travels
    // again with the second call. Adding up both lists would give 30 + 30 + 10 = 70 instead of 40.
    Server::AddScoreProgress(10, 1, 4, "SINGLE", 5);
    SessionResult second;
    Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), second.Callback());
    ASSERT_TRUE(Pump([&] { return first.ok.has_value() && second.ok.has_value(); }));
    EXPECT_EQ(second.ok, true);
    EXPECT_EQ(Progress().Count(), 0u);
    EXPECT_EQ(ServerScore("5"), 40);
    EXPECT_EQ(Server::scores()["5"]["score"].AsLong(), 40);
}

TEST_F(ProgressSyncTest, AListSentAgainAfterALostAnswerCountsOnce) {
    for (int i = 0; i < 7; ++i) Server::AddScoreProgress(10, 1, 1, "SINGLE", 3);
    Server::AddItemProgress(JSON::Rec({{"Escudo", 1}}));
    // The baseline is read before the item is sent, so it excludes the shield just booked. The
    // later checks expect exactly one more, however many the account began with.
    const int shields = ServerScores()["user"]["items"]["Escudo"].AsInt();
    Server::MergeLocalProgress();
    // The list is kept as text, so nothing done to the live list afterwards can change the copy
    // that is put back later.
    const std::string sent = Progress().ToString();
    // Merging leaves one record for the seven rounds, worth 7 x 10 = 70, and one for the item.
    ASSERT_EQ(Progress().Count(), 2u);
    ASSERT_EQ(Sync(), true);
    ASSERT_EQ(ServerScore("3"), 70);

    // As if the answer had been lost: the device still holds what it sent.
    Doc().Set("progress", JSON::Parse(sent));
    ASSERT_EQ(Sync(), true);
    // Counting the repeated list again would give 140 points and a second extra shield.
    EXPECT_EQ(ServerScore("3"), 70);
    EXPECT_EQ(ServerScores()["user"]["items"]["Escudo"].AsInt(), shields + 1);

    // And once more with two new rounds merged into the record sent before:
    // only the new rounds count.
    Doc().Set("progress", JSON::Parse(sent));
    // The five rounds add 50 to the 70 already counted, so 120 is right. Counting the merged
    // record in full would give 70 + 120 = 190.
    for (int i = 0; i < 5; ++i) Server::AddScoreProgress(10, 1, 1, "SINGLE", 3);
    ASSERT_EQ(Sync(), true);
    EXPECT_EQ(ServerScore("3"), 120);
    EXPECT_EQ(ServerScores()["user"]["items"]["Escudo"].AsInt(), shields + 1);
}

TEST_F(ProgressSyncTest, OfflineTheProgressStaysAndIsShown) {
    Server::SetOfflineMode(true);
    ASSERT_TRUE(Server::offlineMode());
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    // The counter is compared before and after, which shows that no request was even queued while
    // offline.
    const int before = Server::numRequests();
    SessionResult result;
    Server::SyncWithServer(JSON::Rec({{"user", 1}, {"scores", 1}}), result.Callback());
    EXPECT_EQ(result.ok, false);  // at once, without a call
    EXPECT_EQ(Server::numRequests(), before);
    EXPECT_EQ(Progress().Count(), 1u);
    EXPECT_EQ(Server::scores()["5"]["score"].AsLong(), 30);
    EXPECT_EQ(CountClientLog("SyncWithServer offlineMode[True]"), 1);
}

TEST_F(ProgressSyncTest, AnUnreachableServerKeepsTheProgressUntilTheReconnect) {
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    Server::SetServerURL(DeadBase());
    ASSERT_EQ(Sync(), false);
    EXPECT_EQ(CountClientLog("FAIL to SyncWithServer because of CONNECTION"), 1);
    EXPECT_TRUE(Server::offlineMode());
    // Losing the connection switches to offline mode without a dialog, unlike a refusal by the
    // server, which is shown.
    EXPECT_FALSE(Msg::IsOpen());
    EXPECT_EQ(Progress().Count(), 1u);
    EXPECT_EQ(Server::scores()["5"]["score"].AsLong(), 30);

    // Offline play goes on; then the header's reconnect.
    Server::AddScoreProgress(5, 1, 1, "SINGLE", 5);
    Server::SetServerURL(base);
    // The synchronisation function is registered before TryReconnect, which goes through it to
    // send the waiting progress.
    Server::SetSyncWithServer(Server::SyncWithServer);
    Server::TryReconnect();
    // The flag drops after success and failure alike, so it only ends the wait; the outcome is
    // read from offlineMode() and the message.
    ASSERT_TRUE(Pump([] { return !Server::tryingToReconnect(); }));
    EXPECT_FALSE(Server::offlineMode());
    EXPECT_EQ(Msg::GetText(), "Reconectado com sucesso!");
    EXPECT_EQ(Progress().Count(), 0u);
    // The 30 from before the connection was lost and the 5 played offline arrive together, once
    // each.
    EXPECT_EQ(ServerScore("5"), 35);
}

TEST_F(ProgressSyncTest, AFailedReconnectIsLoggedAndKeepsTheProgress) {
    Server::AddScoreProgress(30, 3, 4, "SINGLE", 5);
    Server::SetServerURL(DeadBase());
    ASSERT_EQ(Sync(), false);
    Server::SetSyncWithServer(Server::SyncWithServer);
    Server::TryReconnect();
    // The address is still the dead one, so this wait ends with the attempt given up: offline mode
    // stays on and the record of 30 stays on the list.
    ASSERT_TRUE(Pump([] { return !Server::tryingToReconnect(); }));
    EXPECT_TRUE(Server::offlineMode());
    EXPECT_EQ(Msg::GetText(), "Não foi possivel estabelecer conexão com o servidor!");
    EXPECT_EQ(CountClientLogStartingWith("Error while trying to reconnect :"), 1);
    EXPECT_EQ(Progress().Count(), 1u);
}

TEST_F(ProgressSyncTest, WithoutAUserDocumentTheSessionEnds) {
    int loggedOut = 0;
    Server::SetOnLoggedOut([&] { ++loggedOut; });
    Server::SetUserStorage(nullptr);
    SessionResult result;
    Server::SyncWithServer(JSON::Rec({{"user", 1}}), result.Callback());
    // The caller's callback is not run in this case. Nothing is pumped before the checks, so the
    // logout has to happen inside SyncWithServer itself.
    EXPECT_EQ(result.calls, 0);
    EXPECT_EQ(
        CountClientLog(" CALL SyncWithServer without userStorage! - SyncWithServer after logout?"),
        1);
    // The logout is announced exactly once, and both the token and the saved login are gone, so no
    // later start can resume this session.
    EXPECT_EQ(loggedOut, 1);
    EXPECT_TRUE(Server::token().empty());
    EXPECT_FALSE(Server::savedLoginId().has_value());
}

}  // namespace
}  // namespace vorn::test
