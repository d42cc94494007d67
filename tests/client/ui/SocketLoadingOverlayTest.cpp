// The channel's overlay on its real scene file, frame by frame on the
// virtual clock: its fade, its spinner, and the channel opening and closing
// it when the game server is slow during a room.

#include <gtest/gtest.h>

#include <cmath>

#include "client/net/SocketServer.h"
#include "client/ui/SocketLoadingScreen.h"
#include "engine/math/Vector2.h"
#include "engine/net/WebSocket.h"
#include "engine/testing/FakeWebSocket.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/client/ui/OverlayTreeFixture.h"

namespace vorn::test {
namespace {

// Drives the overlay in fixed steps of a sixtieth of a second and checks timeOpen, the fade's
// progress from 0 to 1, against the alpha it yields. Opening adds 1.7 a second and closing takes
// away 2, so the two fades differ in length. Tests open and close the screen through Global, and
// the last one lets the socket channel do it, from a late ping to the answer that ends the wait.
constexpr double kFrame = 1.0 / 60;

class SocketLoadingOverlayTest : public OverlayTreeTest {
  protected:
    // The tree is built before the overlay is looked up. A failed ASSERT here keeps the test body
    // from running, so the tests use both pointers unchecked.
    void SetUp() override {
        OverlayTreeTest::SetUp();
        BuildTree({"ui/SocketLoadingScreen.json"});
        overlay = SocketLoadingScreen::instance();
        ASSERT_NE(overlay, nullptr);
        group = overlay->canvasGroup.Get();
        ASSERT_NE(group, nullptr);
        ASSERT_NE(overlay->spin.Get(), nullptr);
    }
    void Run(double seconds) {
        // Rounded, not truncated: a quotient such as 0.3 / kFrame may fall just under 18 and would
        // lose a frame.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) Frame(kFrame);
    }
    static void Open() { Global::OpenScreen(SocketServer::LOADING_SCREEN); }
    static void Close() { Global::CloseScreen(SocketServer::LOADING_SCREEN); }
    // Asks about the canvas, not isOpen: during a fade-out isOpen is already false while the
    // canvas is still on.
    bool Shown() { return CanvasOn(SocketServer::LOADING_SCREEN); }

    SocketLoadingScreen* overlay = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(SocketLoadingOverlayTest, StartsClosedAndInvisible) {
    Frame(kFrame);
    EXPECT_FALSE(overlay->isOpen);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(group->GetAlpha(), 0.f);
}

TEST_F(SocketLoadingOverlayTest, FadesInWithTheInOutCubicCurve) {
    Open();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(group->GetAlpha(), 0.f);
    Run(0.25);  // timeOpen 0.425
    EXPECT_NEAR(overlay->timeOpen, 0.425f, 1e-3f);
    EXPECT_NEAR(group->GetAlpha(), 4 * std::pow(0.425f, 3.f), 1e-3f);
    Run(0.05);  // 0.51: just past the middle of the curve
    // The curve's second half gives 1 - 0.98^3 / 2 here, about 0.529, which the tolerance only
    // just admits.
    EXPECT_NEAR(group->GetAlpha(), 0.5f, 0.03f);
    Run(0.3);  // 1.02: full
    EXPECT_EQ(group->GetAlpha(), 1.f);
}

TEST_F(SocketLoadingOverlayTest, AfterALongWaitClosingFadesOutInHalfASecond) {
    Open();
    Run(5.0);
    Close();
    // Five seconds at 1.7 a second would add up to 8.5; without the cap at 1 the fade-out would
    // take over 4 s.
    EXPECT_FLOAT_EQ(overlay->timeOpen, 1.f);
    EXPECT_FALSE(overlay->isOpen);
    // Still drawn while it fades.
    int frames = 0;
    float previous = group->GetAlpha();
    // The limit of 120 frames ends the loop if the canvas stays on; the count below then fails.
    while (Shown() && frames < 120) {
        Frame(kFrame);
        ++frames;
        EXPECT_LE(group->GetAlpha(), previous);
        previous = group->GetAlpha();
    }
    // 1 / 2 s = 30 frames of 1/60 s.
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(group->GetAlpha(), 0.f);
}

TEST_F(SocketLoadingOverlayTest, OpeningOrClosingTwiceChangesNothing) {
    Open();
    Run(0.2);
    const float time = overlay->timeOpen;
    const float alpha = group->GetAlpha();
    // A real reopening sets the alpha to 0, so a second open that was not ignored would show as a
    // drop from about 0.16.
    Open();
    EXPECT_EQ(group->GetAlpha(), alpha);
    EXPECT_EQ(overlay->timeOpen, time);
    Close();
    Run(0.05);
    const float closing = overlay->timeOpen;
    Close();
    EXPECT_EQ(overlay->timeOpen, closing);
}

TEST_F(SocketLoadingOverlayTest, ReopeningDuringTheFadeOutResumesFromWhereItWas) {
    Open();
    Run(2.0);
    Close();
    Run(0.1);  // 1 - 0.2 = 0.8
    EXPECT_NEAR(overlay->timeOpen, 0.8f, 1e-3f);
    Open();
    EXPECT_EQ(group->GetAlpha(), 0.f);  // the frame of reopening
    // The next frame goes on from the kept progress: 0.8 + 0.028, an opacity of about 0.98.
    Frame(kFrame);
    EXPECT_NEAR(overlay->timeOpen, 0.8f + 1.7f * kFrame, 1e-3f);
    EXPECT_NEAR(group->GetAlpha(), SocketLoadingScreen::Opacity(overlay->timeOpen), 1e-6f);
}

TEST_F(SocketLoadingOverlayTest, SpinnerTurnsClockwiseAt200DegreesPerSecond) {
    Open();
    Run(0.5);
    EXPECT_NEAR(overlay->angSpin, -100.f, 0.01f);
    const float z = overlay->spin->GetLocalEulerAngles().z;
    // The angle may be read back as 260 instead of -100; the remainder by 360 brings both to 0.
    EXPECT_NEAR(std::remainder(z + 100.f, 360.f), 0.f, 0.05f);
}

TEST_F(SocketLoadingOverlayTest, CatchesNoTouches) {
    Open();
    Run(1.0);
    ASSERT_EQ(group->GetAlpha(), 1.f);
    // The spinner's centre: 150 layout units below the top, in the middle.
    EXPECT_EQ(engine::ScreenDriver::GetObjectAt(engine::Vector2{360, 1280 - 150}), nullptr);
}

TEST_F(SocketLoadingOverlayTest, TheChannelShowsItWhileTheServerIsLateInARoom) {
    engine::FakeWebSocket::Install();
    engine::Engine::AddHook(engine::FramePhase::Input, [] { engine::WebSocket::Update(); });
    engine::Engine::AddHook(engine::FramePhase::Update,
                            [] { SocketServer::mainC()->SocketUpdate(); });
    SocketServer::SetUri("ws://jogo.test/ws");
    SocketServer::Init();
    SocketServer::LinkOnlineRoom(
        {.connected = nullptr, .disconnected = nullptr, .inRoom = [] { return true; }});
    SocketServer* channel = SocketServer::mainC();
    channel->Connect();
    engine::FakeWebSocket* socket = engine::FakeWebSocket::Latest();
    socket->Accept();
    Frame(kFrame);
    socket->Receive(R"({"UserInfo":{}})");
    Frame(kFrame);

    Run(4.3);
    EXPECT_FALSE(Shown());
    Run(0.2);  // the ping is 0.35 s late
    EXPECT_TRUE(overlay->isOpen);
    EXPECT_TRUE(Shown());
    Run(0.5);
    EXPECT_GT(group->GetAlpha(), 0.5f);

    // The answer comes: the overlay fades out.
    socket->Receive(R"({"Pong":1})");
    Frame(kFrame);
    EXPECT_FALSE(overlay->isOpen);
    // The fade-out takes at most 0.5 s, so the canvas must be off by then.
    Run(0.6);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(channel->connectionStatus(), SocketStatus::CONNECTED);
}

}  // namespace
}  // namespace vorn::test
