// The server's "OutOfRoom" as the versus room meets it on the real channel:
// an entry the server turns down ends the wait at once with the server's
// reason, and a phone that stops playing mid-match is taken out, ends the
// match with that reason and goes home, free to enter a new room.

#include <gtest/gtest.h>

#include "tests/client/rooms/RealChannelFixture.h"

namespace vorn::test {
namespace {

class RoomOnlineOutOfRoomTest : public RealChannelFixture {};

TEST_F(RoomOnlineOutOfRoomTest, ARefusedInvitationEndsTheWaitAtOnceWithTheServersReason) {
    ConnectChannel();
    room->EnterRoom(kCategory, "convite-inventado");
    ASSERT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::OFF; }));
    EXPECT_TRUE(Msg::IsOpen());
    EXPECT_EQ(Msg::GetText(), "Convite inválido ou expirado.");
    EXPECT_FALSE(Global::isLockScreenOpen());
    EXPECT_TRUE(IsCurrent(kHome));
    // The entry time-out, when it comes, finds nothing to do.
    driver->StepSeconds(RoomOnline::ENTER_ROOM_TIMEOUT + 0.5f);
    EXPECT_EQ(Msg::GetText(), "Convite inválido ou expirado.");
    EXPECT_EQ(CountClientLogStartingWith("ExitRoom"), 0) << "nothing to leave";
}

class SilentPhoneTest : public RealChannelFixture {
  protected:
    void SetUp() override {
        // The phone is held silent for longer than the sockets' idle sweep
        // allows; the sweep is not what this test is about.
        settings.socketIdleTimeoutSeconds = 3600;
        // The rounds' lengths below have no item uses in them.
        settings.matchBotItemsPercent = 0;
        RealChannelFixture::SetUp();
    }
};

TEST_F(SilentPhoneTest, APhoneThatStopsPlayingIsTakenOutOfTheMatchAndGoesHome) {
    ConnectChannel();
    room->EnterRoom(kCategory, "");
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::LOBBY; }));
    ServerStep(11'000);
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::ONGAME && GameOpen(); }));

    // The app stops running frames (in the background): two rounds go by on
    // the server's clock without a word from it.
    // The opening, round 0 (items, answers, reveal), round 1 up to the
    // close of its answers, in the server's own small ticks.
    for (int ms = 0; ms < 2'000 + 26'500 + 23'500; ms += 250) ServerStep(250);

    // Back in front, it reads what came meanwhile, the removal last.
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::OFF; }));
    // The log writes the payload in JSON text, non-ASCII letters escaped.
    EXPECT_EQ(CountClientLog("OutOfRoom current_status[ONGAME]:{\"reason\":\"Voc\\u00ea foi "
                             "removido da sala por inatividade.\"}"),
              1);
    ASSERT_TRUE(Until([] { return IsCurrent(kHome); })) << "the end display leads home";
    EXPECT_FALSE(Global::isLockScreenOpen());

    room->EnterRoom(kCategory, "");
    ASSERT_TRUE(Until([&] { return room->status == RoomStatus::LOBBY; }))
        << "the server let the seat go";
}

}  // namespace
}  // namespace vorn::test
