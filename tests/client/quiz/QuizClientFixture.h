#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/data/JSON.h"
#include "client/net/Server.h"
#include "client/quiz/ShareSheet.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "engine/assets/SceneLoader.h"
#include "engine/platform/Config.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "server/store/Database.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test {

// What the share sheet was asked to share.
struct SharedTexts {
    std::vector<std::pair<std::string, std::string>> shares;
};

class RecordingShareSheet final : public ShareSheet {
  public:
    explicit RecordingShareSheet(std::shared_ptr<SharedTexts> out) : out_(std::move(out)) {}
    void Share(const std::string& title, const std::string& text) override {
        out_->shares.emplace_back(title, text);
    }

  private:
    std::shared_ptr<SharedTexts> out_;
};

// The quiz screens through their real scene files under a root "UI" (a
// stand-in home holding the quiz page, quiz play and its end, the editor,
// the two pop-ups, the message box and the overlays) against the in-process server, driven
// by taps and typing on the virtual clock.
class QuizClientTest : public SessionTest {
  protected:
    static constexpr const char* kPage = "UI/Home/QuizScreen/";
    static constexpr const char* kContent = "UI/Home/QuizScreen/ScrollUI/ScrollContent/";
    static constexpr const char* kAnswer = "UI/QuizAnswer/";
    static constexpr const char* kEnd = "UI/QuizEnd/";
    static constexpr const char* kEditor = "UI/CreateQuiz/";
    static constexpr const char* kPin = "UI/PinEnterScreen/boxPin/";
    static constexpr const char* kMenu = "UI/MenuQuizJourneyScreen/boxMenu/";

    void SetUp() override {
        SessionTest::SetUp();
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        engine::Scene* scene = engine::World::CreateScene("Test");
        engine::GameObject* top = vorn::uitest::BuildUiRoot(scene, {});
        // A stand-in home holding the quiz page, as the home screen's pages do.
        engine::GameObject* home = top->CreateChild("Home");
        home->GetTransform()->SetAnchorMin({0, 0});
        home->GetTransform()->SetAnchorMax({1, 1});
        home->GetTransform()->SetOffsetMin({0, 0});
        home->GetTransform()->SetOffsetMax({0, 0});
        home->AddComponent<engine::Canvas>();
        home->AddComponent<ScreenUI>();
        engine::SceneLoader::Instantiate("screens/QuizScreen.json", home);
        for (const char* file :
             {"screens/QuizAnswer.json", "screens/QuizEnd.json", "screens/CreateQuiz.json",
              "screens/PinEnterScreen.json", "screens/QuizItemMenu.json", "ui/Msg.json",
              "ui/LoadingScreen.json", "ui/LockScreen.json"}) {
            engine::SceneLoader::Instantiate(file, top);
        }
        top->SetActive(true);
        OverlayScreens::Install();
        shared = std::make_shared<SharedTexts>();
        ShareSheet::Install(std::make_unique<RecordingShareSheet>(shared));
        driver->StepFrames(2);
    }

    void TearDown() override {
        driver.reset();
        vorn::uitest::ResetUiStatics();
        SessionTest::TearDown();
    }

    static std::string P(const char* base, const std::string& rest) { return base + rest; }

    // Signs up a new user named `name` and opens home.
    void SignUpAs(const std::string& email, const std::string& name) {
        if (!Server::token().empty()) {
            Server::Logout({});
            Global::LoadScreen(false);
        }
        SessionResult result;
        Server::Register(email, name, "segredo1", "segredo1", true, result.Callback());
        ASSERT_TRUE(Pump([&] { return result.ok.has_value() || Msg::IsOpen(); }));
        ASSERT_EQ(result.ok, true) << Msg::GetText();
        // As the start after a session does: the user record in memory.
        Server::UpdateLocalValues();
        // The calls the sign-in started end first.
        ASSERT_TRUE(Pump([] { return Idle(); }));
        Global::LoadScreen(false);
        ScreenUI::OpenRootScreen("Home");
        // The overlay fades out before home takes touches.
        driver->StepSeconds(0.5);
    }

    // Runs `work` with the session of `email` (signed in again), then puts
    // the current session back.
    void As(const std::string& email, const std::function<void()>& work) {
        const std::string token = Server::token();
        const Outcome login = CallAndWait(
            "login", JSON::Rec({{"login", email}, {"password", "segredo1"}, {"deviceId", "d"}}));
        ASSERT_EQ(login.errors, 0) << login.error.ToString();
        Server::SetToken(login.value["token"].Str());
        work();
        Server::SetToken(token);
    }

    // Opens home's quiz page and waits for its list.
    void OpenQuizPage() {
        ASSERT_TRUE(Pump([] { return Idle(); }));
        Global::LoadScreen(false);
        ScreenUI::OpenRootScreen("Home")->OpenScreen("QuizScreen");
        driver->StepSeconds(0.5);
        Settle();
    }

    // Taps, then lets the buttons' shared lock run out.
    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap(path)) << path << ": " << driver->GetLastError();
        driver->StepSeconds(0.2);
    }
    void Type(const std::string& path, const std::string& text) {
        auto* field = Field(path);
        ASSERT_NE(field, nullptr) << path;
        field->SetText("");
        EXPECT_TRUE(driver->Type(path, text)) << path << ": " << driver->GetLastError();
    }
    static engine::InputField* Field(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        return object ? object->GetComponent<engine::InputField>() : nullptr;
    }
    static bool Shown(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        return object && object->IsActiveInHierarchy();
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "<none at " + path + ">";
    }
    static bool RootOpen(const char* name) {
        ScreenUI* top = ScreenUI::root().Get();
        if (!top) return false;
        auto it = top->screens.find(name);
        return it != top->screens.end() && it->second && it->second->isOpen;
    }
    static bool Current(const char* name) {
        ScreenUI* top = ScreenUI::root().Get();
        return top && top->currentScreen && top->currentScreen->GetName() == name;
    }

    static bool Idle() { return !Server::runningRequest() && Server::queuedRequests().empty(); }

    // Until no call is waiting or running and no overlay is up, or a
    // message shows; then a few frames for the clips.
    void Settle(double seconds = 0.6) {
        EXPECT_TRUE(Pump([&] {
            return (!Server::runningRequest() && Server::queuedRequests().empty() &&
                    !Global::isLoadScreenOpen()) ||
                   Msg::IsOpen();
        })) << "no answer";
        driver->StepSeconds(seconds);
    }
    // Closes the message box with its yes button, returning its text.
    std::string AnswerMsg() {
        const std::string text = Msg::GetText();
        Tap("UI/Msg/boxMsg/btYes");
        driver->StepSeconds(0.5);
        return text;
    }

    // A quiz of `author`'s session made through the server client: returns the PIN.
    std::string SaveThroughServer(const JSON& quiz) {
        const Outcome saved = CallAndWait("setQuiz", quiz);
        EXPECT_EQ(saved.errors, 0) << saved.error.ToString();
        return saved.value["pin"].Str();
    }
    static JSON Question(const std::string& text, JSON options, int correct) {
        return JSON::Rec({{"question", text}, {"correct_option", correct}, {"options", options}});
    }
    static JSON QuizRecord(const std::string& name, JSON questions) {
        return JSON::Rec({{"name", name}, {"image", JSON::Null()}, {"questions", questions}});
    }

    // The answers the server recorded: (position, chosen, right) per row.
    std::vector<std::tuple<int64_t, int64_t, int64_t>> StoredAnswers() {
        server::Database db(settings.dataDir / "vorn.db");
        auto q = db.Prepare(
            "SELECT qq.position, a.chosen_option, a.correct FROM quiz_answers a "
            "JOIN quiz_questions qq ON qq.id = a.question_id ORDER BY qq.position");
        std::vector<std::tuple<int64_t, int64_t, int64_t>> rows;
        while (q.Step()) rows.emplace_back(q.Int(0), q.Int(1), q.Int(2));
        return rows;
    }

    // The frame as a PNG under the build folder.
    static void Shot(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/quiz-" + name + ".png");
    }

    std::unique_ptr<engine::ScreenDriver> driver;
    std::shared_ptr<SharedTexts> shared;
};

}  // namespace vorn::test
