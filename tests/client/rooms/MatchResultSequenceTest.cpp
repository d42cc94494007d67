// What follows a match, through the real screens: the ranking, the bonus
// screens the match earned, the prize chest, the new level and the card, in
// that order and each once; the card's buttons; and the result screen on
// its own for the versus path (three times the score, ten victories).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "client/app/Main.h"
#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/data/JSON.h"
#include "client/match/Game.h"
#include "client/net/Server.h"
#include "client/rooms/Result.h"
#include "client/ui/ChestScreen.h"
#include "client/ui/NewLevelScreen.h"
#include "engine/platform/Device.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/client/rooms/OfflineRoomFixture.h"

namespace vorn::test {
namespace {

// Most tests play an offline match with Enter and Play, wait for the ranking, and let RunToCard go
// through the screens that follow. The bonus tests call Result::ShowResult directly and count how
// often its continuation runs. The driver's steps are virtual time, while Pump also waits for the
// network.
class MatchResultSequenceTest : public OfflineRoomFixture {
  protected:
    void SetUp() override {
        OfflineRoomFixture::SetUp();
        // The emblems and default pictures, as the content scene gives them.
        engine::World::CreateScene("Content")
            ->CreateObject("Content")
            ->AddComponent<GameStaticData>();
        driver->StepFrames(1);
    }

    std::vector<const char*> MoreScreens() const override {
        return {"screens/Result.json", "screens/ChestScreen.json", "screens/NewLevelScreen.json"};
    }

    // The parent Result screen must be open too, so a sub-screen still marked open under a closed
    // Result counts as closed. An unknown name or a null entry gives false, which makes this
    // usable as a polling condition before anything is shown.
    static bool SubOpen(const char* name) {
        Result* result = Result::instance().Get();
        if (!result || !result->isOpen) return false;
        auto it = result->screens.find(name);
        return it != result->screens.end() && it->second && it->second->isOpen;
    }
    // Frames until the ranking shows. The match's end waits for the sync
    // with the in-process server, which answers in real time: the frames
    // wait on the network between them, or a loaded machine would see the
    // virtual seconds run out before the answer comes.
    bool UntilResultList() {
        return Pump([] { return SubOpen("ResultList"); });
    }
    // The instance is checked first, so this can be polled before the screen exists.
    static bool ChestOpen() { return ChestScreen::instance() && ChestScreen::instance()->isOpen; }
    static bool LevelOpen() {
        return NewLevelScreen::instance() && NewLevelScreen::instance()->isOpen;
    }

    // Runs the screens after the match as a player does (continue, open the
    // chest) until the card shows; returns each screen in the order it
    // first appeared.
    std::vector<std::string> RunToCard(double maxSeconds = 60) {
        std::vector<std::string> seen;
        // Adds a name the first time its screen is found open. A screen that stays open over many
        // steps therefore gives one entry, and two that first appear in the same step are listed
        // in the order of the note calls below.
        auto note = [&seen](const std::string& name, bool open) {
            if (open && std::find(seen.begin(), seen.end(), name) == seen.end()) {
                seen.push_back(name);
            }
        };
        bool continued = false;
        // Time here is virtual, so the default 60 seconds are about 1200 steps of 0.05. Running
        // out of time does not fail by itself: the returned list then lacks "CardResult", and the
        // caller's comparison or its check of the card fails.
        for (double t = 0; t < maxSeconds && !SubOpen("CardResult"); t += 0.05) {
            note("ResultList", SubOpen("ResultList"));
            note("AllCorrectScreen", SubOpen("AllCorrectScreen"));
            note("ChestScreen", ChestOpen());
            note("NewLevelScreen", LevelOpen());
            // The button is touched once, and not before the screen lock is gone, since a touch
            // during the lock would be lost and `continued` would prevent another.
            if (!continued && SubOpen("ResultList") && !Global::isLockScreenOpen()) {
                EXPECT_TRUE(driver->Tap("UI/Result/ResultList/bottom/btCont"))
                    << driver->GetLastError();
                // A second touch runs nothing more.
                driver->Tap("UI/Result/ResultList/bottom/btCont");
                continued = true;
            }
            if (ChestOpen() && ChestScreen::instance()->ChestActive()) {
                EXPECT_TRUE(driver->Tap("UI/ChestScreen/chest")) << driver->GetLastError();
            }
            driver->StepSeconds(0.05);
        }
        // The loop stops as soon as the card is open, before its notes run again, so the card is
        // added here.
        note("CardResult", SubOpen("CardResult"));
        // The chest's closing clip still runs over the card for a moment.
        for (double t = 0; t < 2 && ChestOpen(); t += 0.05) driver->StepSeconds(0.05);
        return seen;
    }
    // The pictures are for people to look at and nothing is asserted on them. create_directories
    // accepts a folder that already exists, so tests can call this in any order.
    static void Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        const auto dir = std::filesystem::path(VORN_BINARY_DIR) / "shots";
        std::filesystem::create_directories(dir);
        target.SavePng((dir / (name + ".png")).string());
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "(no text)";
    }
    // Gives 1 for a line in use, 0 for an unused one, and -1 when the line or its group is not
    // found.
    static float LineAlpha(int k) {
        engine::GameObject* line = engine::ScreenDriver::Find(
            "UI/Result/ResultList/list/itemResult (" + std::to_string(k) + ")");
        auto* group = line ? line->GetComponent<engine::CanvasGroup>() : nullptr;
        return group ? group->GetAlpha() : -1.f;
    }
};

// Each case plays four rounds, one letter of `answers` per round, and starts and ends at home. The
// chest comes when at least one answer is right ("RWTR") and not for "WWWW"; four right answers
// out of four add the bonus screen, whose medal reads "40".
TEST_F(MatchResultSequenceTest, TheScreensAfterAMatchComeInTheirOrder) {
    struct Case {
        const char* label;
        std::string answers;
        // A new level waiting in the user record (0: none).
        int newLevel;
        std::vector<std::string> order;
        std::string allCorrect;
    };
    const std::vector<Case> cases = {
        {"no right answer", "WWWW", 0, {"ResultList", "CardResult"}, ""},
        {"some right", "RWTR", 0, {"ResultList", "ChestScreen", "CardResult"}, ""},
        {"all right",
         "RRRR",
         false,
         {"ResultList", "AllCorrectScreen", "ChestScreen", "CardResult"},
         "40"},
        {"a new level", "WWWW", 1, {"ResultList", "NewLevelScreen", "CardResult"}, ""},
        // Each level shows once: the next one shows again.
        {"all right and a new level",
         "RRRR",
         2,
         {"ResultList", "AllCorrectScreen", "ChestScreen", "NewLevelScreen", "CardResult"},
         "40"},
    };
    // The cases with a level come last: from then on the client stays
    // offline, so the record keeps what the test puts in it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.newLevel > 0) {
            Server::SetOfflineMode(true);
            // The record is changed on a clone and then stored whole, so the stored user is
            // replaced in one step.
            JSON user = Server::userStorage()->data["user"].Clone();
            user.Set("level", c.newLevel);
            user.Set("new_level_bonus", JSON::Rec({{"score", 500}}));
            Server::userStorage()->data.Set("user", user);
            Server::UpdateLocalValues();
        }
        ScreenUI::OpenRootScreen(kHome);
        Enter(4);
        Play(c.answers);
        ASSERT_TRUE(UntilResultList());
        EXPECT_EQ(TextAt("UI/Result/ResultList/list/itemResult (0)/pos"), "1º");
        EXPECT_EQ(TextAt("UI/Result/ResultList/list/itemResult (0)/score"),
                  std::to_string(room->score));
        EXPECT_EQ(LineAlpha(0), 1.f);
        // A single-player ranking has one line, so the second must stay hidden.
        EXPECT_EQ(LineAlpha(1), 0.f);
        EXPECT_EQ(RunToCard(), c.order);
        if (c.newLevel > 0) {
            // The level is now remembered as shown, which is why the two level cases use different
            // levels, 1 and 2: a repeated level would not open the screen again.
            EXPECT_TRUE(NewLevelScreen::AlreadyShown(c.newLevel));
        }
        if (!c.allCorrect.empty()) {
            EXPECT_EQ(TextAt("UI/Result/AllCorrectScreen/medal/Text"), c.allCorrect);
        }
        // The bonus must be gone from the record once its screen has been shown, or it would be
        // waiting again after the next match. In the cases without a new level it was never set.
        EXPECT_EQ(Server::user()["new_level_bonus"].IsNull(), true);
        // The card's way home.
        ASSERT_TRUE(driver->Tap("UI/Result/CardResult/buttons/btMenu")) << driver->GetLastError();
        driver->StepSeconds(0.5);
        EXPECT_TRUE(HomeCurrent());
    }
}

TEST_F(MatchResultSequenceTest, TheCardOpensItsLinkAndTheBackKeyWaitsForIt) {
    // With one card in the list the screen can show no other, so the texts and the link below are
    // known in advance.
    Server::cards() = JSON::List({JSON::Rec({{"image", "/cards/1.png"},
                                             {"description", "Você sabia? A Amazônia..."},
                                             {"link", "https://pt.wikipedia.org/wiki/Amaz"}})});
    Enter(4);
    Play("WWWW");
    ASSERT_TRUE(UntilResultList());
    // Before the card the key does nothing.
    Main::RouteBack();
    driver->StepFrames(2);
    EXPECT_TRUE(SubOpen("ResultList"));
    RunToCard();
    ASSERT_TRUE(SubOpen("CardResult"));
    // The card's picture from the server, for the look (white until then).
    Pump(
        [] {
            // The wait ends when the image has a texture other than the white default. Its result
            // is not checked: the picture matters for the saved image alone, and after three
            // seconds the test goes on without it.
            engine::GameObject* image = engine::ScreenDriver::Find("UI/Result/CardResult/Image");
            auto* raw = image ? image->GetComponent<engine::RawImage>() : nullptr;
            return raw && raw->GetTexture() != GameStaticData::whiteTex();
        },
        std::chrono::seconds(3));
    driver->StepSeconds(1);
    Draw("result_card");
    ASSERT_TRUE(driver->Tap("UI/Result/CardResult/Image")) << driver->GetLastError();
    driver->StepSeconds(0.5);
    // The card's picture does not open the link at once. It first shows the description in a
    // message, and the link opens when that is confirmed with btYes.
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Você sabia? A Amazônia...");
    Draw("result_card_message");
    ASSERT_TRUE(driver->Tap("UI/Msg/boxMsg/btYes"));
    driver->StepSeconds(1);
    // Comparing the whole list also shows that the link was opened once and that no other was.
    EXPECT_EQ(engine::Device::GetOpenedUrls(),
              std::vector<std::string>{"https://pt.wikipedia.org/wiki/Amaz"});
    // The same key that did nothing at the ranking now leads home, because the card is showing.
    Main::RouteBack();
    driver->StepSeconds(0.5);
    EXPECT_TRUE(HomeCurrent());
}

TEST_F(MatchResultSequenceTest, WithoutCardsTheCardScreenStillOpensBlank) {
    Server::cards() = JSON::List();
    Enter(4);
    Play("WWWW");
    ASSERT_TRUE(UntilResultList());
    RunToCard();
    ASSERT_TRUE(SubOpen("CardResult"));
    // An empty list of cards is logged once as a problem but does not stop the sequence. The card
    // screen opens all the same, and touching its picture brings up no message because there is no
    // description to show.
    EXPECT_EQ(CountClientLogStartingWith(Result::CARDS_PROBLEM), 1);
    ASSERT_TRUE(driver->Tap("UI/Result/CardResult/Image"));
    driver->StepSeconds(0.5);
    EXPECT_FALSE(Msg::IsOpen());
}

TEST_F(MatchResultSequenceTest, ACardsPictureShowsFromTheDiskCacheWithoutTheNetwork) {
    bool fetched = false;
    ExternalAssets::GetResourceData(
        "/cards/2.png", [&](const auto&) { fetched = true; }, false);
    // The first fetch, made while the server still runs, puts the picture into the cache. The
    // callback writes to a local by reference, so the test must wait for it here.
    ASSERT_TRUE(Pump([&] { return fetched; }));
    // With the server stopped and the client offline, the picture can no longer come from the
    // network.
    gameServer->Stop();
    Server::SetOfflineMode(true);
    ScreenUI::OpenRootScreen("Result");
    Result::instance()->ShowCardResult(
        JSON::Rec({{"image", "/cards/2.png"}, {"description", "x"}}));
    auto* image =
        engine::ScreenDriver::Find("UI/Result/CardResult/Image")->GetComponent<engine::RawImage>();
    // A null texture also differs from the white one and would end this wait, so the pointer is
    // checked before its width is read.
    EXPECT_TRUE(Pump([&] { return image->GetTexture() != GameStaticData::whiteTex(); },
                     std::chrono::seconds(3)));
    ASSERT_NE(image->GetTexture(), nullptr);
    EXPECT_EQ(image->GetTexture()->GetWidth(), 520);
}

TEST_F(MatchResultSequenceTest, PlayAgainStartsTheSameCategoryAndLength) {
    // Six rounds instead of the four played in the other tests, so a retry that fell back to four
    // would be noticed in the question count.
    Enter(6);
    Play("WWWWWW");
    ASSERT_TRUE(UntilResultList());
    RunToCard();
    ASSERT_TRUE(driver->Tap("UI/Result/CardResult/buttons/btRetry")) << driver->GetLastError();
    driver->StepSeconds(0.2);
    EXPECT_EQ(room->status, RoomStatus::ONGAME);
    EXPECT_EQ(room->category["id"].AsInt(), 5);
    EXPECT_EQ(room->questions.size(), 6u);
}

TEST_F(MatchResultSequenceTest, TheAllCorrectBonusShowsItsPointsThenContinuesOnce) {
    int continued = 0;
    // The arguments are the players, the continuation, the all-correct bonus and the ten-victories
    // bonus. A null bonus skips its screen, so here only the first of the two may open.
    Result::ShowResult(
        {JSON::Rec({{"name", "Ana"}, {"level", 1}, {"score", 120}})}, [&] { ++continued; },
        JSON::Rec({{"score", 120}}), JSON::Null());
    driver->StepSeconds(0.5);
    ASSERT_TRUE(driver->Tap("UI/Result/ResultList/bottom/btCont"));
    ASSERT_TRUE(driver->RunUntil([] { return SubOpen("AllCorrectScreen"); }, 3));
    driver->StepSeconds(1);
    Draw("result_all_correct");
    EXPECT_EQ(TextAt("UI/Result/AllCorrectScreen/medal/Text"), "120");
    EXPECT_FALSE(SubOpen("10VictoriesScreen"));
    // The continuation must wait for the bonus screen. No further touch follows: the screen ends
    // by itself within the next three seconds, and the three seconds after that show that the
    // continuation does not run again.
    EXPECT_EQ(continued, 0);
    driver->StepSeconds(3);
    EXPECT_EQ(continued, 1);
    driver->StepSeconds(3);
    EXPECT_EQ(continued, 1);
}

TEST_F(MatchResultSequenceTest, AVersusEndShowsThreeTimesTheScoreAndTenVictories) {
    // Set before ShowResult, since the mode decides how the ranking writes a score: 50 becomes
    // "50X3=150".
    Game::SetRoomMode("VERSUS");
    int continued = 0;
    const JSONList players = {JSON::Rec({{"name", "Bia"}, {"level", 2}, {"score", 50}}),
                              JSON::Rec({{"name", "Caio"}, {"level", 0}, {"score", 30}})};
    Result::ShowResult(
        players, [&] { ++continued; }, JSON::Null(),
        JSON::Rec({{"score", 300}, {"items", JSON::Rec({{"Escudo", 2}, {"Cola", 1}})}}));
    driver->StepSeconds(0.5);
    Draw("result_ranking_versus");
    EXPECT_EQ(TextAt("UI/Result/ResultList/list/itemResult (0)/score"), "50X3=150");
    EXPECT_EQ(TextAt("UI/Result/ResultList/list/itemResult (1)/name"), "Caio");
    EXPECT_EQ(LineAlpha(2), 0.f);
    ASSERT_TRUE(driver->Tap("UI/Result/ResultList/bottom/btCont"));
    ASSERT_TRUE(driver->RunUntil([] { return SubOpen("10VictoriesScreen"); }, 3));
    EXPECT_FALSE(SubOpen("AllCorrectScreen"));
    EXPECT_EQ(TextAt("UI/Result/10VictoriesScreen/items/circleScore/Text"), "300");
    // The first power-up slot shows how many of its item were won, here the 2 of "Escudo".
    EXPECT_EQ(TextAt("UI/Result/10VictoriesScreen/items/PowerUp (0)/Image/Text"), "2");
    EXPECT_EQ(continued, 0);
    driver->StepSeconds(1.5);
    Draw("result_ten_victories");
    driver->StepSeconds(3.5);
    EXPECT_EQ(continued, 1);
}

}  // namespace
}  // namespace vorn::test
