// Invitations from other players: the box and its two answers, and every
// situation in which an invitation is dropped without a word.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/client/rooms/OnlineRoomFixture.h"

namespace vorn::test {
namespace {

// Delivers "ShowInvite" to the room over the fixture's fake channel and checks the outcome in
// three places: the message box, the messages recorded in channel.sent and room->status. One test
// answers the box both ways, the other walks a table of situations in which neither the box nor
// the outgoing messages may change. Both loop over cases on one room, so every pass has to end
// with the status OFF and no box open.
constexpr const char* kYes = "UI/Msg/boxMsg/btYes";
constexpr const char* kNo = "UI/Msg/boxMsg/btNo";

class RoomOnlineInviteTest : public OnlineRoomFixture {
  protected:
    // The category is a JSON value, not an int, so that a test can also send it as text or as an
    // unknown id.
    JSON Invite(const JSON& categoryId = JSON(kCategory)) const {
        return JSON::Rec({{"categoryId", categoryId}, {"name", "Bia"}, {"inviteId", "conv-42"}});
    }
    void Answer(const char* button) {
        driver->StepSeconds(0.5);
        ASSERT_TRUE(driver->Tap(button)) << driver->GetLastError();
        driver->StepSeconds(0.5);
    }
};

TEST_F(RoomOnlineInviteTest, AcceptingEntersTheRoomOfTheInvitationRefusingTellsNobody) {
    const std::string name = Server::categories()[std::to_string(kCategory)]["name"].Str();
    // The id goes out as a number and then as its decimal text, and both must find the same
    // category name. Refusing comes first because it leaves the room OFF for the next invitation;
    // accepting moves it to TRYING_LOBBY.
    for (const JSON& id : {JSON(kCategory), JSON(std::to_string(kCategory))}) {
        SCOPED_TRACE(id.ToString());
        channel.sent.clear();
        channel.Deliver("ShowInvite", Invite(id));
        ASSERT_TRUE(Msg::IsOpen());
        EXPECT_EQ(Msg::GetTitle(), "Convite de Bia");
        EXPECT_EQ(Msg::GetText(), "Deseja jogar a sala " + name + " ?");
        EXPECT_EQ(Msg::GetYesCaption(), "ACEITAR");
        EXPECT_EQ(Msg::GetNoCaption(), "RECUSAR");
        Answer(kNo);
        EXPECT_FALSE(Msg::IsOpen());
        EXPECT_TRUE(channel.sent.empty());
        EXPECT_EQ(room->status, RoomStatus::OFF);
    }

    channel.Deliver("ShowInvite", Invite());
    Answer(kYes);
    EXPECT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    ASSERT_EQ(channel.Tasks(), std::vector<std::string>{"EnterRoom"});
    EXPECT_EQ(channel.Last("EnterRoom").ToString(),
              JSON::Rec({{"categoryId", kCategory}, {"inviteId", "conv-42"}}).ToString());
}

TEST_F(RoomOnlineInviteTest, AnInvitationIsDroppedUnlessTheUserIsFreeOnAQuietScreen) {
    // undo has to bring back the home screen, status OFF and no box, or the next case would be
    // dropped for the previous one's reason.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        JSON invite;
    };
    const std::vector<Case> cases = {
        {"a message box open", [] { Msg::Alert("", "Aviso"); }, [] { Msg::CloseMsg(true); },
         Invite()},
        {"the loading overlay", [] { Global::LoadScreen(true); }, [] { Global::LoadScreen(false); },
         Invite()},
        {"the lock overlay", [] { Global::LockScreen(true); }, [] { Global::LockScreen(false); },
         Invite()},
        {"in the lobby", [this] { IntoLobby(); }, [this] { room->ExitRoom(); }, Invite()},
        {"in a match", [this] { IntoMatch(); },
         [this] {
             room->ExitRoom();
             ScreenUI::OpenRootScreen(kHome);
         },
         Invite()},
        {"on another screen", [] { ScreenUI::OpenRootScreen("Lobby"); },
         [] { ScreenUI::OpenRootScreen(kHome); }, Invite()},
        {"a category the catalogue lacks", [] {}, [] {}, Invite(JSON(987654))},
        {"a category that is no number", [] {}, [] {}, Invite(JSON("cinco"))},
        {"the channel down", [this] { room->Disconnected(); }, [this] { room->Connected(); },
         Invite()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        driver->StepSeconds(0.5);
        // The first case has a box open already, so the state is compared with what it was before,
        // not with a closed box.
        const bool boxBefore = Msg::IsOpen();
        const std::string textBefore = Msg::GetText();
        // Cleared after arrange, so that messages sent while reaching the situation do not count.
        channel.sent.clear();
        channel.Deliver("ShowInvite", c.invite);
        EXPECT_EQ(Msg::IsOpen(), boxBefore);
        EXPECT_EQ(Msg::GetText(), textBefore);
        EXPECT_TRUE(channel.sent.empty());
        c.undo();
        driver->StepSeconds(1);
        ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
        ASSERT_EQ(room->status, RoomStatus::OFF);
    }
}

}  // namespace
}  // namespace vorn::test
