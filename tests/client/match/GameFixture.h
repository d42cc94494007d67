/*
 * Builds the match screen in a live scene and gives tests the means to drive and inspect it. SetUp
 * builds the scene tree, StartMatch hands Game a RecordingRoom and opens the screen, and NewRound
 * and ShowOptions take it on through the phases, stepping time with the ScreenDriver. What the
 * screen sends lands in the room's lists, while Find, Shown, TextOf and Alpha read the scene
 * itself. StartMatch comes before NewRound, and NewRound before a test adds item data, because it
 * replaces the whole round response.
 */
#pragma once

// The match screen through its real scene: a root screen "UI" holding
// "Game", a stand-in "Home" screen and the overlays, the client signed in
// against the in-process server, and a room that records what the screen
// reports.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/AudioManager.h"
#include "client/core/Fhelper.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/data/JSON.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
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
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/input/Input.h"
#include "engine/input/ScreenKeyboard.h"
#include "engine/platform/Config.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test::gamefixture {

constexpr const char* kGame = "UI/Game/";

// Paths are relative to the Game object: "items/list" becomes "UI/Game/items/list", and an empty
// string gives the Game object itself, without the trailing slash of kGame.
inline std::string G(const std::string& rest) {
    return rest.empty() ? std::string("UI/Game") : kGame + rest;
}

// What the screen reported to its room.
class RecordingRoom final : public Room {
  public:
    struct Answer {
        int option;
        float seconds;
    };
    // Both lists grow in call order and are not emptied between rounds, so a test that counts one
    // phase's calls clears them first.
    std::vector<Answer> answers;
    std::vector<std::pair<std::string, std::string>> itemsSent;
    int exits = 0;

    void SelectOption(int numOpc, float timeToAnswer) override {
        answers.push_back({numOpc, timeToAnswer});
    }
    void SendItem(const std::string& item, const std::string& target) override {
        itemsSent.emplace_back(item, target);
    }
    void ExitRoom() override { ++exits; }
};

class GameScreenTest : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The backend is chosen before BuildTree adds the AudioManager, and the app types are
        // registered before it loads the scene files. The two frames run the new tree before the
        // instance is checked.
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        BuildTree();
        driver->StepFrames(2);
        ASSERT_NE(Game::instance(), nullptr);
    }

    void TearDown() override {
        // Undoes SetUp in reverse: the driver, built on the session's clock, goes first and the
        // session last.
        driver.reset();
        ResetUi();
        SessionTest::TearDown();
    }

    static void ResetUi() { vorn::uitest::ResetUiStatics(); }

    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        scene->CreateObject("Sounds")->AddComponent<AudioManager>();
        scene->CreateObject("StaticData")->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(scene, {"screens/Game.json"});
        // The home screen is someone else's; an empty full screen stands in.
        engine::GameObject* home = top->CreateChild("Home");
        home->AddComponent<engine::Canvas>();
        home->AddComponent<ScreenUI>();
        for (const char* file : {"ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"}) {
            engine::SceneLoader::Instantiate(file, top);
        }
        top->SetActive(true);
        OverlayScreens::Install();
    }

    // ---- Match set-up

    static JSON Player(const std::string& id, int score = 0, bool on = true) {
        return JSON::Rec({{"id", id}, {"thumbnail", ""}, {"on", on}, {"score", score}});
    }

    // Starts a match in `mode` with `users` (the signed-in player "me" when
    // none) and waits for the opening clip.
    void StartMatch(const std::string& mode = "SINGLE", JSONList users = {}) {
        // An id that is already set is kept; otherwise it becomes "me". With no users given the
        // list holds that one player, so users[0] is the local player, and tests that pass their
        // own list put "me" first too.
        if (Server::id().empty()) Server::SetId("me");
        if (users.empty()) users.push_back(Player(Server::id()));
        room.status = RoomStatus::ONGAME;
        room.users = std::move(users);
        room.category = JSON::Rec({{"id", 8}, {"name", "Enem - Matemática"}});
        // Game gets the address of the fixture's own room, so tests can go on editing room.users
        // and call UpdateGamePlayers to show the change.
        Game::SetRoom(&room);
        Game::SetRoomMode(mode);
        bool opened = false;
        Game::StartRoom([&] { opened = true; });
        ASSERT_TRUE(driver->RunUntil([&] { return opened; }, 2.0));
        Screen()->UpdateGamePlayers(true);
    }

    // Round `roundNum` (from 0) of `total`, its banner played to the end.
    void NewRound(int roundNum, int total, const std::string& question = "Quanto é 2 + 2?",
                  float bannerSeconds = 1.f) {
        Game::newRoundResp() = JSON::Rec({{"roundNum", roundNum},
                                          {"totalRounds", total},
                                          {"timeToShowNewRound", bannerSeconds},
                                          {"roundPlayerIndex", -1},
                                          {"question", question}});
        // Cleared first, or a value left by the previous round would end the wait at once. The
        // optional tells "not called yet" from "called with false", and the limit leaves a second
        // of slack: a 1 s banner gets 2 s.
        bannerEnded.reset();
        Screen()->ShowNewRound(Game::newRoundResp(), [this](bool ended) { bannerEnded = ended; });
        ASSERT_TRUE(driver->RunUntil([&] { return bannerEnded.has_value(); }, bannerSeconds + 1));
    }

    static JSON Options(JSONList texts, float seconds = 10.f) {
        return JSON::Rec({{"options", JSON(std::move(texts))}, {"timeToAnswer", seconds}});
    }

    // The single-player answer phase with its entrance played.
    void ShowOptions(JSONList texts = {"3", "4", "5"}, float seconds = 10.f) {
        Screen()->ShowOptions(Options(std::move(texts), seconds), true);
        driver->StepSeconds(0.6);
    }

    // ---- Looking

    static Game* Screen() { return Game::instance(); }
    static engine::GameObject* Find(const std::string& path) {
        return engine::ScreenDriver::Find(G(path));
    }
    // False covers a missing object as well as one hidden by itself or by a parent.
    static bool Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->IsActiveInHierarchy();
    }
    template <class T>
    static T* Get(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object ? object->GetComponent<T>() : nullptr;
    }
    // The fallback keeps a missing object or component apart from a Text that is there but empty.
    static std::string TextOf(const std::string& path) {
        auto* text = Get<engine::Text>(path);
        return text ? text->GetText() : "(no text)";
    }
    // -1 stands for a panel without a CanvasGroup: it fails a "greater than 0.99" check but meets
    // a "less than 0.01" one.
    static float Alpha(const std::string& panel) {
        auto* group = Get<engine::CanvasGroup>(panel);
        return group ? group->GetAlpha() : -1.f;
    }
    // The last effect played.
    static std::string LastSound() {
        if (!AudioManager::instance() || AudioManager::indice() == 0) return "";
        // The sources are used in turn, so the running count modulo their number gives the slot to
        // read: with 4 sources a count of 6 would read slot 2. A count of 0 means nothing has
        // played yet.
        const int slot = AudioManager::indice() % AudioManager::numFxSources;
        engine::SoundPlayer* player = AudioManager::instance()->fxSource[slot].Get();
        return player && player->GetClip() ? player->GetClip()->GetName() : "";
    }

    // Taps, then lets the buttons' shared lock run out.
    void Tap(const std::string& path) {
        EXPECT_TRUE(driver->Tap(G(path))) << driver->GetLastError();
        driver->StepSeconds(0.2);
    }

    std::unique_ptr<engine::ScreenDriver> driver;
    RecordingRoom room;
    std::optional<bool> bannerEnded;
};

inline bool SameColor(engine::Color a, engine::Color b) {
    // Tests the difference both ways instead of taking an absolute value, so 0.500 and 0.505 match
    // in either order and 0.50 and 0.52 do not.
    auto near = [](float x, float y) { return x - y < 0.01f && y - x < 0.01f; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

}  // namespace vorn::test::gamefixture
