#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/GameStaticData.h"
#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/net/SocketServer.h"
#include "client/rooms/Lobby.h"
#include "client/rooms/RoomChannel.h"
#include "client/rooms/RoomOnline.h"
#include "client/ui/OverlayScreens.h"
#include "client/ui/ScreenUI.h"
#include "client/ui/SearchUserScreen.h"
#include "engine/app/Engine.h"
#include "engine/assets/SceneLoader.h"
#include "engine/net/WebSocket.h"
#include "engine/platform/Config.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/testing/FakeWebSocket.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Canvas.h"
#include "tests/client/net/SessionFixture.h"
#include "tests/client/ui/UiTestSupport.h"

namespace vorn::test {

// The channel as the online room sees it: the handlers it registered, what
// it sent, and whether the channel is open (a closed one drops every send).
struct FakeChannel {
    std::map<std::string, RoomChannel::Handler> handlers;
    std::vector<std::pair<std::string, JSON>> sent;
    bool open = true;

    RoomChannel::Ops Ops() {
        return {
            .on = [this](const std::string& task,
                         RoomChannel::Handler handler) { handlers[task] = std::move(handler); },
            .send =
                [this](const std::string& task, const JSON& payload) {
                    if (open) sent.emplace_back(task, payload);
                },
            .isOpen = [this] { return open; },
        };
    }
    // The server sends `task`.
    void Deliver(const std::string& task, const JSON& payload = JSON::Null()) {
        const auto it = handlers.find(task);
        ASSERT_NE(it, handlers.end()) << "no handler for " << task;
        it->second(payload);
    }
    // The names of the tasks sent, in order.
    std::vector<std::string> Tasks() const {
        std::vector<std::string> names;
        for (const auto& [task, payload] : sent) names.push_back(task);
        return names;
    }
    JSON Last(const std::string& task) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->first == task) return it->second;
        }
        return JSON::Null();
    }
};

// A signed-in player against the in-process server, with the real match
// screen, lobby and user picker under a root screen "UI" (beside a plain
// "Home" screen and the overlays), and the online room made by Room::Init on
// a fake channel that has signed in.
class OnlineRoomFixture : public SessionTest {
  protected:
    static constexpr const char* kHome = "Home";
    // A category of the default catalogue.
    static constexpr int kCategory = 5;

    void SetUp() override {
        SessionTest::SetUp();
        engine::Config::Set("audio.backend", "silent");
        RegisterAppTypes();
        driver = std::make_unique<engine::ScreenDriver>(clock);
        SignUp("jogador@example.com");
        // The app's start-up chain closes the sign-in's overlay on home.
        Global::LoadScreen(false);
        Server::UpdateLocalValues();
        ASSERT_TRUE(Server::categories().HasKey(std::to_string(kCategory)));
        BuildTree();
        if (UseFakeChannel()) {
            RoomChannel::Use(channel.Ops());
        } else {
            // The main channel itself, on fake sockets, built before the rooms
            // as start-up does.
            engine::FakeWebSocket::Install();
            SocketServer::SetUri("ws://jogo.test/ws");
            SocketServer::Init();
            engine::Engine::AddHook(engine::FramePhase::Input, [] { engine::WebSocket::Update(); });
        }
        Room::Init();
        room = RoomOnline::Get();
        ASSERT_NE(room, nullptr);
        EXPECT_EQ(room->status, RoomStatus::OFF_DISCONNECTED);
        if (UseFakeChannel()) room->Connected();
        ScreenUI::OpenRootScreen(kHome);
        driver->StepFrames(2);
    }

    // Screens a test needs beside the match, the lobby and the picker.
    virtual std::vector<const char*> MoreScreens() const { return {}; }

    // False: the room talks to the real main channel on fake sockets.
    virtual bool UseFakeChannel() const { return true; }

    void TearDown() override {
        Room::Reset();
        RoomChannel::Reset();
        driver.reset();
        vorn::uitest::ResetUiStatics();
        Game::Reset();
        SessionTest::TearDown();
    }

    void BuildTree() {
        engine::Scene* scene = engine::World::CreateScene("Test");
        engine::GameObject* data = scene->CreateObject("Content");
        data->AddComponent<GameStaticData>();
        engine::GameObject* top = vorn::uitest::BuildUiRoot(scene, {});
        engine::GameObject* home = top->CreateChild(kHome);
        home->GetTransform()->SetAnchorMin({0, 0});
        home->GetTransform()->SetAnchorMax({1, 1});
        home->GetTransform()->SetSizeDelta({0, 0});
        home->AddComponent<engine::Canvas>();
        home->AddComponent<ScreenUI>();
        std::vector<const char*> files = {"screens/Game.json", "screens/Lobby.json",
                                          "ui/SearchUser.json"};
        for (const char* file : MoreScreens()) files.push_back(file);
        for (const char* file : {"ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"}) {
            files.push_back(file);
        }
        for (const char* file : files) engine::SceneLoader::Instantiate(file, top);
        top->SetActive(true);
        OverlayScreens::Install();
    }

    static ScreenUI* Current() {
        ScreenUI* top = ScreenUI::root().Get();
        return top ? top->currentScreen.Get() : nullptr;
    }
    static bool IsCurrent(const std::string& name) {
        ScreenUI* current = Current();
        return current && current->GetName() == name && current->isOpen;
    }
    static bool GameOpen() { return Game::instance() && Game::instance()->isOpen; }

    // n player records "Jogador 1" .. "Jogador n", the local player first.
    static JSON Users(int n) {
        JSONList list;
        for (int i = 1; i <= n; ++i) {
            list.push_back(JSON::Rec({{"id", i == 1 ? Server::id() : "u" + std::to_string(i)},
                                      {"name", "Jogador " + std::to_string(i)},
                                      {"thumbnail", ""},
                                      {"level", i},
                                      {"on", true},
                                      {"score", 0}}));
        }
        return JSON(std::move(list));
    }

    // Enters a room and lets the server answer with a lobby of n players.
    void IntoLobby(int players = 2) {
        room->EnterRoom(kCategory, "");
        ASSERT_EQ(room->status, RoomStatus::TRYING_LOBBY);
        channel.Deliver("LobbyInfo", JSON::Rec({{"users", Users(players)}}));
        ASSERT_EQ(room->status, RoomStatus::LOBBY);
        driver->StepFrames(2);
    }
    // From the lobby into a match whose screen has finished opening.
    void IntoMatch(int players = 2) {
        IntoLobby(players);
        channel.Deliver("StartRoom", JSON::Rec({{"users", Users(players)}}));
        ASSERT_EQ(room->status, RoomStatus::ONGAME);
        ASSERT_TRUE(driver->RunUntil([] { return GameOpen(); }, 3));
        driver->StepSeconds(1.5);
    }
    // A round up to its answer phase, the server's messages as it sends them.
    void IntoAnswerPhase(float timeToAnswer = 10) {
        channel.Deliver("NewRound", JSON::Rec({{"roundNum", 0},
                                               {"totalRounds", 4},
                                               {"timeToShowNewRound", 1.5},
                                               {"timeToItems", 3},
                                               {"roundPlayerIndex", -1},
                                               {"items", JSON::Rec({})},
                                               {"question", "Quanto é 2 + 2?"}}));
        ASSERT_TRUE(driver->RunUntil([] { return Game::state() == GameState::ITEM_SENDING; }, 10));
        ASSERT_EQ(channel.Tasks().back(), "SendItem");
        channel.Deliver("ExecuteItems", JSON::Rec({{"itemsUses", JSON::List()}}));
        channel.Deliver("ShowOptions",
                        JSON::Rec({{"options", JSON::List({JSON("3"), JSON("4"), JSON("5")})},
                                   {"timeToAnswer", timeToAnswer}}));
        ASSERT_TRUE(driver->RunUntil(
            [] {
                return Game::state() == GameState::SELECT_OPTION && Game::selectedOption() == -1;
            },
            3));
    }
    static std::string OptionButton(int index) {
        return "UI/Game/options/opc" + std::to_string(index) + "/bt";
    }

    std::unique_ptr<engine::ScreenDriver> driver;
    FakeChannel channel;
    RoomOnline* room = nullptr;
};

}  // namespace vorn::test
