// The journey map through the real scenes against the in-process server: an
// author writes a journey of three blocks, a second user plays it through to
// the chest, which pays once; stars, veils and the lock marker on the way.

#include <gtest/gtest.h>

#include <string>

#include "client/app/Main.h"
#include "client/journey/JourneyMap.h"
#include "engine/assets/SceneCheck.h"
#include "engine/scene/RectTransform.h"
#include "tests/client/journey/JourneyClientFixture.h"

namespace vorn::test {
namespace {

using JourneyMapTest = JourneyClientTest;

TEST_F(JourneyMapTest, TheScenesCheckClean) {
    for (const char* file : {"screens/JourneyMap.json", "screens/JourneyScreen.json",
                             "screens/JourneyScreenEntry.json"}) {
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    }
}

TEST_F(JourneyMapTest, ASecondUserClimbsThreeBlocksToTheChestWhichPaysOnce) {
    SignUpAs("ana@example.com", "Ana");
    const std::string pin = SaveJourney("Volta ao mundo", {"geo", "his", "exa"});
    SignUpAs("bia@example.com", "Bia");
    OpenMap(pin);
    ASSERT_TRUE(Current("JourneyMap")) << Msg::GetText();
    MapShot("map-start");

    // Three blocks shown, the rest hidden; only quiz 0 open, blocks 1 and 2 veiled.
    for (int b = 0; b < 6; ++b) EXPECT_EQ(Shown(Block(b, "bg")), b < 3) << b;
    EXPECT_FALSE(Drawn(Block(0, "cover")));
    EXPECT_TRUE(Drawn(Block(1, "cover")));
    EXPECT_TRUE(Drawn(Block(0, "QuizMap_0/quizIco")));
    EXPECT_EQ(SpriteAt(Block(0, "QuizMap_0/quizIco")), "shield_new");
    EXPECT_FALSE(Drawn(Block(0, "QuizMap_1/quizIco")));
    EXPECT_EQ(SpriteAt(Block(1, "bg")), "bg_his");
    EXPECT_EQ(SpriteAt(Block(2, "QuizMap_0/base")), "base_exa");
    EXPECT_EQ(TextAt(P(kLock, "numStars")), "0/7");
    EXPECT_TRUE(Drawn(P(kBlocks, "areaChest/cover")));

    // Quiz 0 with every answer right: three stars fly, quiz 1 opens.
    PlayFromMap(0, 0, 3);
    EXPECT_EQ(TextAt(P(kMap, "boxStars/Text")), "3");
    EXPECT_EQ(TextAt(P(kLock, "numStars")), "3/7");
    EXPECT_EQ(SpriteAt(Block(0, "QuizMap_0/quizIco")), "shield_3");
    EXPECT_TRUE(Drawn(Block(0, "QuizMap_1/quizIco")));
    EXPECT_FALSE(Global::isLockScreenOpen()) << "the map takes taps again";
    // A tap on a closed quiz does nothing.
    Tap(Block(0, "QuizMap_2"));
    driver->StepSeconds(0.5);
    EXPECT_TRUE(Current("JourneyMap"));

    // A replay for fewer stars adds none.
    PlayFromMap(0, 0, 1);
    EXPECT_EQ(TextAt(P(kMap, "boxStars/Text")), "3");
    PlayFromMap(0, 1, 3);
    MapShot("map-open-and-locked");

    // The lock marker sits at the top edge of the highest open block.
    const auto* lock = engine::ScreenDriver::Find(std::string(kBlocks) + "boxLock")->GetTransform();
    const auto* line = engine::ScreenDriver::Find(Block(0, "lineTop"))->GetTransform();
    EXPECT_NEAR(lock->GetPosition().y, line->GetPosition().y, 0.5f);

    // 3 + 3 + 1 opens block 1.
    PlayFromMap(0, 2, 1);
    EXPECT_FALSE(Drawn(Block(1, "cover")));
    EXPECT_TRUE(Drawn(Block(1, "QuizMap_0/quizIco")));
    EXPECT_EQ(TextAt(P(kLock, "numStars")), "0/7");

    // The rest of the climb through the server, then the map again.
    for (int k = 3; k < 9; ++k) PlayByServer(pin, k, k % 3 == 2 ? 1 : 3);
    OpenMap(pin);
    EXPECT_TRUE(JourneyMap::journeyCompleted());
    EXPECT_FALSE(Shown(std::string(kBlocks) + "boxLock"));
    EXPECT_FALSE(Drawn(P(kBlocks, "areaChest/cover")));
    EXPECT_TRUE(Drawn(P(kBlocks, "areaChest/chest/closed")));
    EXPECT_EQ(TextAt(P(kMap, "boxStars/Text")), "21");
    MapShot("map-completed");

    Tap(P(kBlocks, "areaChest/chest"));
    Settle();
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    ASSERT_TRUE(RootOpen("ChestScreen"));
    EXPECT_EQ(TextAt("UI/ChestScreen/title"), "Prêmio da jornada");
    EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM progress_groups WHERE type = 'journeyPrize'"), 1);
    driver->StepSeconds(2.0);
    Tap("UI/ChestScreen/chest");
    driver->StepSeconds(1.0);
    MapShot("chest");
    Main::RouteBack();
    driver->StepSeconds(7.0);
    // The chest hands over to the journey's end screen.
    ASSERT_TRUE(Current("QuizEnd"));
    EXPECT_TRUE(Shown(P(kEnd, "area_parabens")));
    EXPECT_FALSE(Shown(P(kEnd, "btRetry")));
    EXPECT_EQ(TextAt(P(kEnd, "btShare/Text")), "COMPARTILHE ESTA JORNADA");
    MapShot("end");
    Tap(P(kEnd, "btShare"));
    ASSERT_EQ(shared->shares.size(), 1u);
    EXPECT_EQ(shared->shares[0].first, "Venha conferir essa jornada!");
    EXPECT_NE(shared->shares[0].second.find("Bia te desafiou para a jornada Volta ao mundo (" +
                                            pin + ")!\nVamos jogar?\nhttps://"),
              std::string::npos)
        << shared->shares[0].second;
    EXPECT_NE(shared->shares[0].second.find("/share?type=journey&pin=" + pin), std::string::npos);

    // Back on the map the chest is open and asks nothing of the server again,
    // before and after the map's state is dropped (a restart).
    for (int visit = 0; visit < 2; ++visit) {
        if (visit == 1) {
            JourneyMap::Reset();
            OpenMap(pin);
        } else {
            ScreenUI::OpenRootScreen("JourneyMap");
            driver->StepSeconds(0.3);
        }
        EXPECT_TRUE(Drawn(P(kBlocks, "areaChest/chest/open"))) << visit;
        Tap(P(kBlocks, "areaChest/chest"));
        Settle();
        EXPECT_EQ(Msg::GetText(), "Já coletou o prêmio!") << visit;
        AnswerMsg();
    }
    EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM progress_groups WHERE type = 'journeyPrize'"), 1);
    EXPECT_EQ(StoreCount("SELECT COUNT(*) FROM journey_prizes"), 1);
}

TEST_F(JourneyMapTest, EveryThemeIsDrawnWithItsArt) {
    SignUpAs("ana@example.com", "Ana");
    const char* themes[] = {"bio", "geo", "his", "lit", "qui", "exa"};
    const std::string pin =
        SaveJourney("Seis cenários", {"bio", "geo", "his", "lit", "qui", "exa"});
    // Every block opened: 3 + 3 + 1 stars each.
    for (int k = 0; k < 18; ++k) PlayByServer(pin, k, k % 3 == 2 ? 1 : 3);
    OpenMap(pin);
    ASSERT_TRUE(Current("JourneyMap")) << Msg::GetText();
    auto* map = JourneyMap::instance().Get();
    ASSERT_NE(map, nullptr);
    for (int b = 0; b < 6; ++b) {
        EXPECT_EQ(SpriteAt(Block(b, "bg")), std::string("bg_") + themes[b]);
        EXPECT_EQ(SpriteAt(Block(b, "QuizMap_1/base")), std::string("base_") + themes[b]);
        const std::string deco =
            SpriteAt(Block(b, "pathTypes/path (" + std::to_string(b) + ")/imgs/img (0)"));
        EXPECT_EQ(deco.rfind(std::string("thing_") + themes[b], 0), 0u) << deco;
        EXPECT_FALSE(Drawn(Block(b, "cover"))) << b;
        map->SetScrollPos(map->ContentY(engine::ScreenDriver::Find(Block(b, "QuizMap_1"))));
        driver->StepFrames(2);
        // The scroll brought the block's middle quiz to the middle of the view.
        const auto* view = engine::ScreenDriver::Find(P(kMap, "Scroll"))->GetTransform();
        const auto* quiz = engine::ScreenDriver::Find(Block(b, "QuizMap_1"))->GetTransform();
        const float viewMiddle = view->GetPosition().y - 0.5f * (1280.f - 120.f);
        if (b > 0 && b < 5) {  // the ends of the map stop short of the middle
            EXPECT_NEAR(quiz->GetPosition().y, viewMiddle, 2.f) << b;
        }
        MapShot(std::string("theme-") + themes[b]);
    }
}

TEST_F(JourneyMapTest, AbandoningAQuizRedrawsTheMapUnchanged) {
    SignUpAs("ana@example.com", "Ana");
    const std::string pin = SaveJourney("Curta", {"lit"});
    SignUpAs("bia@example.com", "Bia");
    OpenMap(pin);
    Tap(Block(0, "QuizMap_0"));
    driver->StepSeconds(0.5);
    Settle();
    ASSERT_TRUE(Current("QuizAnswer"));
    Main::RouteBack();
    Settle();
    driver->StepSeconds(3.0);
    EXPECT_TRUE(Current("JourneyMap"));
    EXPECT_EQ(TextAt(P(kMap, "boxStars/Text")), "0");
    EXPECT_FALSE(Drawn(Block(0, "QuizMap_1/quizIco")));
    EXPECT_FALSE(Global::isLockScreenOpen());
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

TEST_F(JourneyMapTest, BlocksShortOfQuizzesAreLeftOutAndAJourneyWithNoneIsRefused) {
    SignUpAs("ana@example.com", "Ana");
    const std::string pin = SaveJourney("Incompleta", {"geo", "lit"});
    const auto dropSlot = [&](int position) {
        server::Database db(settings.dataDir / "vorn.db");
        db.Prepare("DELETE FROM journey_quizzes WHERE position = ?").Bind(1, position).Run();
    };
    dropSlot(4);  // block 1 keeps two quizzes
    OpenMap(pin);
    ASSERT_TRUE(Current("JourneyMap")) << Msg::GetText();
    EXPECT_TRUE(Shown(Block(0, "bg")));
    EXPECT_FALSE(Shown(Block(1, "bg")));
    EXPECT_EQ(CountClientLogStartingWith("JourneyMap: 5 quizzes for 2 blocks"), 1);

    dropSlot(1);  // and block 0 too: two of six left, nothing can be shown
    dropSlot(2);
    dropSlot(3);
    ScreenUI::OpenRootScreen("Home");
    driver->StepFrames(2);
    JourneyMap::PlayJourney(pin);
    Settle();
    EXPECT_EQ(AnswerMsg(), JourneyMap::UNSHOWABLE);
    EXPECT_TRUE(Current("Home"));
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

}  // namespace
}  // namespace vorn::test

namespace vorn::test {
namespace {

TEST_F(JourneyMapTest, AJourneyTheAuthorChangedIsAnnouncedThenFetchedAgain) {
    SignUpAs("ana@example.com", "Ana");
    const std::string pin = SaveJourney("Antes", {"his"});
    SignUpAs("bia@example.com", "Bia");
    OpenMap(pin);
    ASSERT_TRUE(Current("JourneyMap"));
    As("ana@example.com", [&] {
        AdvanceServerClock(1000);
        JSON edit = CallAndWait("getJourneyData", JSON::Rec({{"pin", pin}})).value;
        edit.Set("name", "Depois");
        ASSERT_EQ(CallAndWait("setJourney", edit).errors, 0);
    });
    AdvanceServerClock(1000);
    JourneyMap::PlayJourney(pin);
    Settle();
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetTitle(), "Jornada atualizada!");
    AnswerMsg();
    Settle();
    EXPECT_TRUE(Current("JourneyMap"));
    EXPECT_EQ(JourneyMap::journey()["name"].Str(), "Depois");
    EXPECT_FALSE(Global::isLoadScreenOpen());
}

}  // namespace
}  // namespace vorn::test
