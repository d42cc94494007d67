// Whole single-player matches through the real match screen: tapping the
// options, the rounds on the virtual clock, the score, the prize and the
// records booked, the end on "Home", and leaving in the middle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/rooms/OfflineRoomFixture.h"

namespace vorn::test {
namespace {

constexpr const char* kBack = "UI/Game/top/btBack";
constexpr const char* kConfirmYes = "UI/Msg/boxMsg/btYes";

class RoomOfflineMatchTest : public OfflineRoomFixture {
  protected:
    // The end sequence has run: the match screen closed, "Home" on top.
    bool UntilHome(double maxSeconds = 10) {
        return driver->RunUntil([] { return HomeCurrent() && !GameOpen(); }, maxSeconds);
    }
    // Taps the leave button and confirms, well inside the pause after an
    // answer: the box's answer runs once its closing clip has ended.
    void Leave() {
        // The buttons share a short lock after the answer's tap.
        driver->StepSeconds(0.2);
        EXPECT_TRUE(driver->Tap(kBack)) << driver->GetLastError();
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetText(), "Tem certeza que deseja sair?");
        driver->StepSeconds(0.3);
        EXPECT_TRUE(driver->Tap(kConfirmYes)) << driver->GetLastError();
        ASSERT_TRUE(driver->RunUntil([this] { return room->status == RoomStatus::OFF; }, 0.5));
    }
    std::string Prize(int score) const {
        return "score " + std::to_string(score) + "/0/0 SINGLE 0";
    }
    const std::string threeBaloes = ItemsText(JSON::Rec({{"Balão", 3}}));
};

TEST_F(RoomOfflineMatchTest, WholeMatchesBookTheirScoreOnceWithPrizeAndBonus) {
    struct Case {
        int rounds;
        std::string answers;
        int score;
        std::vector<std::string> booked;
    };
    const std::vector<Case> cases = {
        {4, "RRRR", 40, {Prize(20), threeBaloes, "score 40/4/4 SINGLE 5", "score 40/0/0 SINGLE 5"}},
        {12,
         "RRRRRRRRRRRR",
         120,
         {Prize(60), threeBaloes, "score 120/12/12 SINGLE 5", "score 120/0/0 SINGLE 5"}},
        // No right answer: no prize and no bonus, the match is still booked.
        {4, "WWTW", 0, {"score 0/0/4 SINGLE 5"}},
        // A time-out counts as a round played.
        {6, "RWTRRR", 40, {Prize(20), threeBaloes, "score 40/4/6 SINGLE 5"}},
    };
    // Without a connection the records stay in the list to be counted.
    Server::SetOfflineMode(true);
    ASSERT_TRUE(Server::offlineMode());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        Server::userStorage()->data.Set("progress", JSON::List());
        const int syncWarnings = CountClientLog("Some problem to get SyncWithServer!");
        Enter(c.rounds);
        ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
        Play(c.answers);
        ASSERT_TRUE(UntilHome()) << "the match did not end on Home";
        EXPECT_EQ(room->status, RoomStatus::OFF);
        EXPECT_EQ(room->score, c.score);
        EXPECT_EQ(room->totalAnswers, c.rounds);
        EXPECT_EQ(room->users.front()["score"].AsInt(), c.score);
        EXPECT_EQ(Booked(), c.booked);
        EXPECT_EQ(room->prize.IsNull(), c.score == 0);
        EXPECT_EQ(room->bonusAllCorrect.IsNull(), c.booked.size() < 4);
        EXPECT_FALSE(Global::isLockScreenOpen());
        EXPECT_EQ(CountClientLog("Some problem to get SyncWithServer!"), syncWarnings + 1);
        // Nothing more comes later.
        driver->StepSeconds(5);
        EXPECT_EQ(Booked(), c.booked);
        EXPECT_TRUE(HomeCurrent());
    }
}

TEST_F(RoomOfflineMatchTest, TheNextRoundComesTwoSecondsAfterAnAnswerOrATimeOut) {
    Server::SetOfflineMode(true);
    Enter(4);
    for (const char answer : {'R', 'T', 'W'}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(UntilAnswerOpen(5));
        const int round = room->roundNum;
        if (answer == 'T') {
            ASSERT_TRUE(driver->RunUntil([] { return Game::state() == GameState::TIME_OVER; }, 21));
            // Nothing is marked: the screen never got to ANSWERED.
            EXPECT_EQ(Game::selectedOption(), -1);
        } else {
            Answer(answer == 'R');
            EXPECT_EQ(Game::state(), GameState::ANSWERED);
        }
        driver->StepSeconds(1.9);
        EXPECT_EQ(room->roundNum, round);
        driver->StepSeconds(0.2);
        EXPECT_EQ(room->roundNum, round + 1);
        EXPECT_EQ(Game::newRoundResp()["roundNum"].AsInt(), round + 1);
    }
    EXPECT_EQ(room->score, 10);
    EXPECT_EQ(room->totalAnswers, 4);
}

TEST_F(RoomOfflineMatchTest, LeavingInThePauseAfterAnAnswerBooksNothing) {
    Server::SetOfflineMode(true);
    Enter(4);
    ASSERT_TRUE(UntilAnswerOpen());
    Answer(true);
    ASSERT_TRUE(UntilAnswerOpen());
    Answer(true);
    const int round = room->roundNum;
    Leave();
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_EQ(CountClientLog("ROOMOFFLINE ExitRoom"), 1);
    // The pending next round finds the match over.
    driver->StepSeconds(5);
    EXPECT_EQ(room->roundNum, round);
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_TRUE(Booked().empty());
    EXPECT_TRUE(HomeCurrent());
    EXPECT_FALSE(GameOpen());
    EXPECT_EQ(Game::state(), GameState::OFF);
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

TEST_F(RoomOfflineMatchTest, AMatchStartedInThePauseIsNotAdvancedByTheOldAnswer) {
    Server::SetOfflineMode(true);
    Enter(4);
    ASSERT_TRUE(UntilAnswerOpen());
    Answer(false);
    Leave();
    ASSERT_TRUE(HomeCurrent());
    // Straight into a new match while the old answer's next round is due.
    Enter(4);
    ASSERT_EQ(room->status, RoomStatus::ONGAME);
    driver->StepSeconds(2.5);
    EXPECT_EQ(room->roundNum, 0);
    EXPECT_EQ(room->totalAnswers, 1);
    // The new match runs on by itself.
    Play("RRRR");
    ASSERT_TRUE(UntilHome());
    EXPECT_EQ(Booked(), (std::vector<std::string>{Prize(20), threeBaloes, "score 40/4/4 SINGLE 5",
                                                  "score 40/0/0 SINGLE 5"}));
}

TEST_F(RoomOfflineMatchTest, OnlineTheMatchReachesTheServer) {
    Enter(4);
    Play("RRWR");
    // The end waits for the synchronisation: frames with the network's
    // answers between them, not virtual time alone.
    ASSERT_TRUE(Pump([] { return HomeCurrent() && !GameOpen(); }));
    ASSERT_TRUE(Pump([] { return !Global::isLockScreenOpen(); }));
    EXPECT_EQ(CountClientLog("Some problem to get SyncWithServer!"), 0);
    // Accepted: nothing left to send, and the server's totals hold the match.
    EXPECT_TRUE(Booked().empty());
    EXPECT_EQ(Server::scores()["5"]["score"].AsInt(), 30);
    EXPECT_EQ(Server::scores()["5"]["total_corrects"].AsInt(), 3);
    EXPECT_EQ(Server::scores()["5"]["total_answers"].AsInt(), 4);
    EXPECT_EQ(Server::user()["items"]["Balão"].AsInt(), 3);
}

}  // namespace
}  // namespace vorn::test
