#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/AudioManager.h"
#include "client/core/Fhelper.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/rooms/RoomOffline.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/DragUI.h"
#include "client/ui/InputFocus.h"
#include "client/ui/LoadingScreen.h"
#include "client/ui/MsgScreen.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Config.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test {

// A signed-in player against the in-process server, with the real match
// screen under a root screen "UI" (beside a plain "Home" screen and the
// overlays), the single-player room made by Room::Init, and a question bank
// of known lines: category 5 holds `kBankSize` questions whose right answer
// is "certa <n>"; category 6 is in the bank with no questions.
class OfflineRoomFixture : public SessionTest {
  protected:
    static constexpr int kBankSize = 20;
    static constexpr const char* kHome = "Home";

    void SetUp() override {
        SessionTest::SetUp();
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        SignUp("jogador@example.com");
        // The sign-in may have started a bank download; it must not land
        // over the test's bank.
        ASSERT_TRUE(
            Pump([] { return Server::questionStatus() != Server::QuestionStatus::LOADING; }));
        InstallBank();
        // The working copies and the catalog lists, as the app's start-up has them.
        Server::UpdateLocalValues();
        ASSERT_TRUE(Server::categories().HasKey("5"));
        BuildTree();
        Room::Init();
        room = Room::offlineRoom();
        ASSERT_NE(room, nullptr);
        // Prize items known in advance: three "Balão".
        room->prizeDice = PrizeDraw::Dice{[] { return 0.f; }, [](int) { return 0; }};
        ScreenUI::OpenRootScreen(kHome);
        driver->StepFrames(2);
        Server::userStorage()->data.Set("progress", JSON::List());
    }

    void TearDown() override {
        Room::Reset();
        driver.reset();
        ResetUi();
        Game::Reset();
        SessionTest::TearDown();
    }

    static void ResetUi() { vorn::uitest::ResetUiStatics(); }

    static std::string BankLine(int n) {
        return JSON::Rec({{"id", n},
                          {"question", "Pergunta " + std::to_string(n)},
                          {"options", JSON::List({JSON("certa " + std::to_string(n)),
                                                  JSON("errada " + std::to_string(n)),
                                                  JSON("outra " + std::to_string(n))})}})
            .ToString();
    }

    static void InstallBank() {
        std::string text =
            "banco\xC2\xB0"
            "5\xC2\xB0";
        for (int n = 1; n <= kBankSize; ++n) {
            if (n > 1) text += '\n';
            text += BankLine(n);
        }
        text +=
            "\xC2\xB0"
            "6\xC2\xB0";
        Server::FillQuestionsCrude(text);
        Server::SetQuestionPriorities({});
        Server::SetQuestionStatus(Server::QuestionStatus::DONE);
    }

    // The root "UI" with "Home", the match screen and the overlays.
    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        engine::GameObject* top = vorn::uitest::BuildUiRoot(scene, {});
        engine::GameObject* home = top->CreateChild(kHome);
        home->GetTransform()->SetAnchorMin({0, 0});
        home->GetTransform()->SetAnchorMax({1, 1});
        home->GetTransform()->SetSizeDelta({0, 0});
        home->AddComponent<engine::Canvas>();
        home->AddComponent<ScreenUI>();
        for (const char* file :
             {"screens/Game.json", "ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"}) {
            engine::SceneLoader::Instantiate(file, top);
        }
        top->SetActive(true);
        OverlayScreens::Install();
    }

    static ScreenUI* Current() {
        ScreenUI* top = ScreenUI::root().Get();
        return top ? top->currentScreen.Get() : nullptr;
    }
    static bool HomeCurrent() {
        ScreenUI* current = Current();
        return current && current->GetName() == kHome && current->isOpen;
    }
    static bool GameOpen() { return Game::instance() && Game::instance()->isOpen; }

    // Starts a match of `rounds` questions in `catId`.
    void Enter(int rounds, int catId = 5) {
        room->numRounds = rounds;
        room->EnterRoom(catId, "");
    }
    // Frames until the current round takes an answer.
    bool UntilAnswerOpen(double maxSeconds = 10) {
        return driver->RunUntil(
            [] {
                return Game::state() == GameState::SELECT_OPTION && Game::selectedOption() == -1;
            },
            maxSeconds);
    }
    int CorrectOption() const {
        return room->questions.at(static_cast<std::size_t>(room->roundNum))["correct_option"]
            .AsInt();
    }
    static std::string OptionButton(int index) {
        return "UI/Game/options/opc" + std::to_string(index) + "/bt";
    }
    // Taps the right option, or a wrong one.
    void Answer(bool right) {
        const int correct = CorrectOption();
        const int index = right ? correct : (correct + 1) % 3;
        EXPECT_TRUE(driver->Tap(OptionButton(index))) << driver->GetLastError();
    }
    // Plays the rounds of a started match: 'R' right, 'W' wrong, 'T' lets the
    // time run out.
    void Play(const std::string& answers) {
        for (char answer : answers) {
            SCOPED_TRACE(std::string("round answered ") + answer);
            ASSERT_TRUE(UntilAnswerOpen(30)) << "no answer phase";
            if (answer == 'T') {
                ASSERT_TRUE(driver->RunUntil([] { return Game::state() == GameState::TIME_OVER; },
                                             RoomOffline::TIME_TO_ANSWER + 1));
            } else {
                Answer(answer == 'R');
            }
        }
    }

    // The booked progress records in a short form: "score 20/0/0 SINGLE 0",
    // "items {...}".
    std::vector<std::string> Booked() const {
        std::vector<std::string> out;
        for (const JSON& record : Progress().As<JSONList>()) {
            const JSON info = record["info"];
            if (record["type"] == "score") {
                out.push_back("score " + std::to_string(info["score"].AsInt()) + "/" +
                              std::to_string(info["total_corrects"].AsInt()) + "/" +
                              std::to_string(info["total_answers"].AsInt()) + " " +
                              info["type"].Str() + " " +
                              std::to_string(info["categoryId"].AsInt()));
            } else {
                out.push_back(record["type"].Str() + " " + info.ToString());
            }
        }
        return out;
    }
    static std::string ItemsText(const JSON& items) { return "items " + items.ToString(); }

    std::unique_ptr<engine::ScreenDriver> driver;
    RoomOffline* room = nullptr;
};

}  // namespace vorn::test
