// The lobby through its real scene, driven by the online room: the six
// places, the countdown and its clip, and the invite, single-player and back
// buttons (and the back key) in the states they act in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/app/Main.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/anim/AnimationState.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/client/rooms/OnlineRoomFixture.h"
#include "tests/server/TestSocketClient.h"

namespace vorn::test {
namespace {

constexpr const char* kInvite = "UI/Lobby/btInvite";
constexpr const char* kSingle = "UI/Lobby/btSingle";
constexpr const char* kBack = "UI/Lobby/top/btBack";
constexpr const char* kPickerConfirm = "UI/SearchUserScreen/boxSearch/btConfirm";

// The scene numbers its places from 0 and the players' names count from 1, so Place(0) is
// "UI/Lobby/list/user (0)" and shows "Jogador 1".
std::string Place(int i) {
    return "UI/Lobby/list/user (" + std::to_string(i) + ")";
}

// The tests put the room into the lobby, deliver server messages through the fake channel, and
// then read the scene by object path. The readers return a marker instead of dereferencing null,
// so an object that is not found shows up as a mismatch in the assertion and not as a crash.
class LobbyTest : public OnlineRoomFixture {
  protected:
    // Returns -1 when the place or its CanvasGroup is not found, a value no real opacity has, so
    // that it differs from a hidden place at 0.
    static float PlaceOpacity(int i) {
        engine::GameObject* place = engine::ScreenDriver::Find(Place(i));
        auto* group = place ? place->GetComponent<engine::CanvasGroup>() : nullptr;
        return group ? group->GetAlpha() : -1.f;
    }
    static std::string Text(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->GetText() : "?";
    }
    // The names the six places show, "" for a hidden one.
    static std::vector<std::string> Shown() {
        std::vector<std::string> names;
        for (int i = 0; i < Lobby::PLACES; ++i) {
            // Only an opacity of exactly 1 counts as shown. A place that is half faded, or not
            // found at all, gives "" just as a hidden one does.
            names.push_back(PlaceOpacity(i) == 1.f ? Text(Place(i) + "/name") : "");
        }
        return names;
    }
    void Tap(const std::string& path) {
        driver->StepSeconds(0.2);  // buttons share a short lock after a tap
        // A fatal assertion in a helper returns from the helper alone. The test that called Tap
        // goes on, so its next checks may fail as well.
        ASSERT_TRUE(driver->Tap(path)) << driver->GetLastError();
    }
};

// The cases share one room, so each update is applied over the places the previous one left: going
// from six players to one must clear five places. With seven players the room keeps all seven in
// its list while the screen shows the first six.
TEST_F(LobbyTest, EachLobbyInfoRedrawsTheSixPlacesAndASeventhPlayerIsNotShown) {
    struct Case {
        int players;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {2, {"Jogador 1", "Jogador 2", "", "", "", ""}},
        {7, {"Jogador 1", "Jogador 2", "Jogador 3", "Jogador 4", "Jogador 5", "Jogador 6"}},
        {6, {"Jogador 1", "Jogador 2", "Jogador 3", "Jogador 4", "Jogador 5", "Jogador 6"}},
        // Players who leave disappear at the next update.
        {1, {"Jogador 1", "", "", "", "", ""}},
    };
    IntoLobby(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.players);
        channel.Deliver("LobbyInfo", JSON::Rec({{"users", Users(c.players)}}));
        EXPECT_EQ(room->users.size(), static_cast<std::size_t>(c.players));
        // No frame is stepped between the delivery and this check, so the places must be redrawn,
        // at full opacity, while the message is being handled.
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_TRUE(IsCurrent("Lobby"));
    }
}

TEST_F(LobbyTest, TheLobbyTakesTheCategorysColourAndIcon) {
    IntoLobby();
    const std::string id = std::to_string(kCategory);
    auto* background = engine::ScreenDriver::Find("UI/Lobby")->GetComponent<engine::Image>();
    // Checked before at(), which needs the id to be in the table.
    ASSERT_TRUE(GameStaticData::categoryColors().count(id));
    EXPECT_EQ(background->GetColor(), GameStaticData::categoryColors().at(id));
    auto* icon = engine::ScreenDriver::Find("UI/Lobby/top/icoCat")->GetComponent<engine::Image>();
    ASSERT_TRUE(GameStaticData::categorySprites().count(id));
    EXPECT_EQ(icon->GetSprite(), GameStaticData::categorySprites().at(id));
}

TEST_F(LobbyTest, EachCountdownValueRestartsTheCounterClip) {
    IntoLobby();
    engine::AnimationPlayer* anim = Lobby::counter();
    ASSERT_NE(anim, nullptr);
    auto* group =
        engine::ScreenDriver::Find("UI/Lobby/counter")->GetComponent<engine::CanvasGroup>();
    EXPECT_EQ(group->GetAlpha(), 0.f) << "hidden until the server counts";

    channel.Deliver("Counter", JSON(5));
    EXPECT_EQ(Text("UI/Lobby/counter/Image/Text"), "5");
    driver->StepSeconds(0.25);
    // The clip has run for about 0.25 s here. After the next value and a single frame its time
    // must be below this; a clip that had merely gone on would be above it.
    const float first = anim->GetState("Counter")->GetTime();
    EXPECT_GT(first, 0.2f);
    EXPECT_EQ(group->GetAlpha(), 1.f);

    channel.Deliver("Counter", JSON(4));
    EXPECT_EQ(Text("UI/Lobby/counter/Image/Text"), "4");
    driver->StepFrames(1);
    EXPECT_TRUE(anim->IsPlaying("Counter"));
    EXPECT_LT(anim->GetState("Counter")->GetTime(), first) << "started again";

    // Outside the lobby the countdown is not shown.
    room->ExitRoom();
    // The text keeps the 4 of the last value delivered in the lobby, which shows that this 3 was
    // ignored.
    channel.Deliver("Counter", JSON(3));
    EXPECT_EQ(Text("UI/Lobby/counter/Image/Text"), "4");
}

TEST_F(LobbyTest, BackActsOnlyInTheLobby) {
    // Still being entered: neither the button nor the key does anything.
    room->EnterRoom(kCategory, "");
    // The screen is opened by hand and no LobbyInfo is delivered yet, so the room stays in
    // TRYING_LOBBY.
    ScreenUI::OpenRootScreen("Lobby");
    driver->StepFrames(2);
    // Both handlers are called directly, so it is their own check of the room's state that is
    // tested and not whether the button can be touched. An ExitRoom in the channel's tasks would
    // mean that one of them had acted.
    Lobby::instance()->BtBack();
    Lobby::instance()->BackMethod();
    EXPECT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    EXPECT_EQ(channel.Tasks(), std::vector<std::string>{"EnterRoom"});
    EXPECT_TRUE(IsCurrent("Lobby"));

    // In the lobby: the room is left and home opens (no category screen yet).
    channel.Deliver("LobbyInfo", JSON::Rec({{"users", Users(2)}}));
    Tap(kBack);
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_EQ(channel.Tasks().back(), "ExitRoom");
    EXPECT_TRUE(IsCurrent(kHome));
}

TEST_F(LobbyTest, InvitingNobodySendsNothingAndInvitingSomeoneSaysSo) {
    // Another player online (signed in on the server's real-time channel),
    // for the picker to find.
    const JSON bruno = JSON::Rec({{"email", "bruno@example.com"},
                                  {"name", "Bruno"},
                                  {"password", "segredo1"},
                                  {"agree_terms_conditions", 1},
                                  {"deviceId", "device-2"}});
    ASSERT_EQ(CallAndWait("register", bruno).calls, 1);
    const Outcome login = CallAndWait("login", JSON::Rec({{"login", "bruno@example.com"},
                                                          {"password", "segredo1"},
                                                          {"deviceId", "device-2"}}));
    ASSERT_EQ(login.calls, 1);
    server_test::TestSocketClient brunosPhone(gameServer->Port());
    brunosPhone.Send("SetUser", login.value["token"].Str());
    // Waiting for the answer makes sure the server has handled SetUser before the picker asks who
    // is online. The client is a local of the test, so it lives until the test ends.
    ASSERT_TRUE(brunosPhone.WaitFor("UserInfo").is_object());
    IntoLobby();

    Tap(kInvite);
    ASSERT_TRUE(SearchUserScreen::instance()->isOpen);
    EXPECT_EQ(SearchUserScreen::searchType(), "online");
    EXPECT_EQ(Text("UI/SearchUserScreen/boxSearch/Title"), "Desafiar jogadores");
    // The list comes from the server in real time, so the test pumps until it arrives instead of
    // stepping a fixed number of frames.
    ASSERT_TRUE(Pump([] { return SearchUserScreen::users().size() == 1; }));
    Tap(kPickerConfirm);
    EXPECT_FALSE(SearchUserScreen::instance()->isOpen);
    // Confirming with no row chosen closes the picker, adds nothing to the channel after EnterRoom
    // and shows no message.
    EXPECT_EQ(channel.Tasks(), std::vector<std::string>{"EnterRoom"});
    EXPECT_FALSE(Msg::IsOpen());

    Tap(kInvite);
    ASSERT_TRUE(Pump([] { return SearchUserScreen::users().size() == 1; }));
    // The server assigns the id at registration, so it is read from the list. Row "user (0)"
    // stands for the first entry.
    const std::string brunoId = SearchUserScreen::users()[0]["id"].Str();
    Tap("UI/SearchUserScreen/boxSearch/Scroll/ScrollContent/user (0)");
    Tap(kPickerConfirm);
    ASSERT_EQ(channel.Tasks().back(), "SendInvites");
    // Even a single invitation goes out as a list of ids.
    EXPECT_EQ(channel.Last("SendInvites").ToString(),
              JSON::Rec({{"listIds", JSON::List({JSON(brunoId)})}}).ToString());
    ASSERT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Desafios enviados com sucesso!");
    EXPECT_EQ(room->status, RoomStatus::LOBBY);
}

// The button starts no match itself: it sends ExitRoom, turns the room off and opens home, the
// same end state as the back button.
TEST_F(LobbyTest, SinglePlayerLeavesTheLobbyForHome) {
    IntoLobby();
    Tap(kSingle);
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_EQ(channel.Tasks().back(), "ExitRoom");
    EXPECT_TRUE(IsCurrent(kHome));
}

}  // namespace
}  // namespace vorn::test
