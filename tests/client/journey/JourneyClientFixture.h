#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/journey/JourneyMap.h"
#include "client/journey/JourneyScreen.h"
#include "client/quiz/QuizAnswer.h"
#include "engine/ui/Image.h"
#include "tests/client/quiz/QuizClientFixture.h"

namespace vorn::test {

// The journey screens through their real scene files (the journey page, the
// map, quiz play and its end, the chest, the shared pop-ups, the message box
// and the overlays) against the in-process server, on the virtual clock.
// Journeys have quizzes of three questions whose right options are 0, 1, 2.
class JourneyClientTest : public QuizClientTest {
  protected:
    static constexpr const char* kMap = "UI/JourneyMap/";
    static constexpr const char* kBlocks = "UI/JourneyMap/Scroll/ScrollContent/";
    // The lock marker, once the map has placed it on a block's top edge.
    static constexpr const char* kLock = "UI/JourneyMap/Scroll/ScrollContent/boxLock/";
    static constexpr const char* kList = "UI/JourneyScreen/ScrollUI/ScrollContent/";

    void SetUp() override {
        SessionTest::SetUp();
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        engine::Scene* scene = engine::World::CreateScene("Test");
        engine::GameObject* top = vorn::uitest::BuildUiRoot(
            scene, {"screens/JourneyScreen.json", "screens/JourneyMap.json",
                    "screens/QuizAnswer.json", "screens/QuizEnd.json", "screens/ChestScreen.json",
                    "screens/CreateQuiz.json", "screens/CreateJourney.json",
                    "screens/PinEnterScreen.json", "screens/QuizItemMenu.json", "ui/Msg.json",
                    "ui/LoadingScreen.json", "ui/LockScreen.json"});
        // A stand-in home to come back to; the journey page sits at the root
        // here, one page wide, as the home screen's row of pages places it.
        engine::GameObject* home = top->CreateChild("Home");
        home->GetTransform()->SetAnchorMin({0, 0});
        home->GetTransform()->SetAnchorMax({1, 1});
        home->GetTransform()->SetOffsetMin({0, 0});
        home->GetTransform()->SetOffsetMax({0, 0});
        home->AddComponent<engine::Canvas>();
        home->AddComponent<ScreenUI>();
        AddToHome(home);
        top->SetActive(true);
        OverlayScreens::Install();
        shared = std::make_shared<SharedTexts>();
        ShareSheet::Install(std::make_unique<RecordingShareSheet>(shared));
        driver->StepFrames(2);
    }

    // Pages a test puts on the stand-in home before the tree wakes.
    virtual void AddToHome(engine::GameObject* /*home*/) {}

    static JSON ThreeQuestions() {
        return JSON::List(
            {Question("Quanto é 2 + 2?", JSON::List({"4", "5", "6"}), 0),
             Question("Capital do Brasil?", JSON::List({"Rio", "Brasília", "Recife"}), 1),
             Question("Quanto é 2 x 4?", JSON::List({"6", "9", "8"}), 2)});
    }
    static JSON JourneyRecord(const std::string& name, const std::vector<std::string>& themes) {
        JSON quizzes = JSON::List();
        JSON keys = JSON::List();
        for (const std::string& theme : themes) {
            keys.Add(theme);
            for (int i = 0; i < 3; ++i) quizzes.Add(JSON::Rec({{"questions", ThreeQuestions()}}));
        }
        return JSON::Rec({{"name", name},
                          {"image", JSON::Null()},
                          {"map_info", JSON::Rec({{"blocksThemes", keys}})},
                          {"quizzes", quizzes}});
    }
    // A journey of the signed-in user, saved through the server client: its PIN.
    std::string SaveJourney(const std::string& name, const std::vector<std::string>& themes) {
        const Outcome saved = CallAndWait("setJourney", JourneyRecord(name, themes));
        EXPECT_EQ(saved.errors, 0) << saved.error.ToString();
        return saved.value["pin"].Str();
    }
    // Plays quiz `k` of the journey `pin` through the server client with
    // `hits` right answers of three. The server's clock moves a second
    // first, so its limit on calls per second stays out of the way.
    void PlayByServer(const std::string& pin, int k, int hits) {
        AdvanceServerClock(1000);
        const Outcome map = CallAndWait("playJourney", JSON::Rec({{"pin", pin}}));
        ASSERT_EQ(map.errors, 0) << map.error.ToString();
        const std::string quizId = map.value["quizzes"][k]["id"].Str();
        const std::string journeyId = map.value["id"].Str();
        const Outcome start = CallAndWait(
            "playJourneyQuiz", JSON::Rec({{"quizId", quizId}, {"journeyId", journeyId}}));
        ASSERT_EQ(start.errors, 0) << start.error.ToString();
        for (int q = 0; q < 3; ++q) {
            const Outcome answer =
                CallAndWait("answerQuestion", JSON::Rec({{"pin", JSON::Null()},
                                                         {"answer", q < hits ? q : (q + 1) % 3},
                                                         {"quizIdforJourney", quizId},
                                                         {"journeyId", journeyId}}));
            ASSERT_EQ(answer.errors, 0) << answer.error.ToString();
        }
    }

    // Opens the journey on its map and lets it settle.
    void OpenMap(const std::string& pin) {
        JourneyMap::PlayJourney(pin);
        Settle();
        driver->StepSeconds(0.5);
    }
    static std::string Block(int b, const std::string& rest) {
        return std::string(kBlocks) + "Block (" + std::to_string(b) + ")/" + rest;
    }
    static bool Drawn(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
        return image && image->IsEnabled() && object->IsActiveInHierarchy();
    }
    static std::string SpriteAt(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
        if (!image || !image->GetSprite()) return "<none>";
        const std::string& name = image->GetSprite()->GetName();
        return name.substr(name.rfind('/') + 1);
    }
    // Plays quiz slot `i` of block `b` from the map, answering `hits` of
    // three right, and lets the way back and its stars run.
    void PlayFromMap(int b, int i, int hits) {
        Tap(Block(b, "QuizMap_" + std::to_string(i)));
        driver->StepSeconds(0.5);  // the shield's start clip, then the call
        Settle();
        ASSERT_TRUE(Current("QuizAnswer")) << Msg::GetText();
        for (int q = 0; q < 3; ++q) {
            Tap(P(kAnswer, "opcs/opc" + std::to_string(q < hits ? q : (q + 1) % 3)));
            Settle(0.1);
            driver->StepSeconds(QuizAnswer::REVEAL_SECONDS + 1.0);
        }
        Settle();
        ASSERT_TRUE(Current("JourneyMap"));
        driver->StepSeconds(6.0);
    }
    static void MapShot(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/journey-" + name + ".png");
    }
    // The count of rows of the server's store that `sql` counts.
    int64_t StoreCount(const std::string& sql) {
        server::Database db(settings.dataDir / "vorn.db");
        auto q = db.Prepare(sql);
        return q.Step() ? q.Int(0) : -1;
    }
};

}  // namespace vorn::test
