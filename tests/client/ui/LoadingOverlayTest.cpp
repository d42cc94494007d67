// The loading and lock overlays driven through Global, on the real scene
// files, frame by frame on the virtual clock.

#include <gtest/gtest.h>

#include <cmath>

#include "client/ui/LoadingScreen.h"
#include "engine/math/Vector2.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/client/ui/OverlayTreeFixture.h"

namespace vorn::test {
namespace {

// Opens and closes the two overlays through Global, steps a virtual clock and checks opacity,
// canvases and what a touch would hit. The loading overlay is ruled by timeOpen, which grows while
// it is open: opacity is 0 up to 0.1 and full from 1.1. Closing cuts timeOpen to at most 1.1 and
// lets it run down three times as fast. The canvas stays on until that has ended, so a test has to
// step frames after closing before it can expect the overlay gone.
constexpr double kFrame = 1.0 / 60;

class LoadingOverlayTest : public OverlayTreeTest {
  protected:
    void SetUp() override {
        OverlayTreeTest::SetUp();
        BuildTree({"ui/LoadingScreen.json", "ui/LockScreen.json"});
        loading = LoadingScreen::instance().Get();
        ASSERT_NE(loading, nullptr);
        group = loading->canvasGroup.Get();
        ASSERT_NE(group, nullptr);
    }
    // Frames of 1/60 s for `seconds`; the highest opacity seen.
    float Run(double seconds) {
        float highest = 0.f;
        // Rounded to whole frames: 0.09 s gives 5 of them (0.083 s) and 0.1 s gives 6. For 0 s no
        // frame runs and the result is 0.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i) {
            Frame(kFrame);
            highest = std::max(highest, group->GetAlpha());
        }
        return highest;
    }

    LoadingScreen* loading = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(LoadingOverlayTest, StartsClosedAndInvisible) {
    Frame(kFrame);
    EXPECT_FALSE(loading->isOpen);
    EXPECT_FALSE(CanvasOn("LoadingScreen"));
    EXPECT_FALSE(CanvasOn("LockScreen"));
    EXPECT_EQ(group->GetAlpha(), 0.f);
}

// A second opening adds nothing, so one close is enough however many opens came before it.
TEST_F(LoadingOverlayTest, CallsAreNotCounted) {
    Global::LoadScreen(true);
    Global::LoadScreen(true);
    Run(2.0);
    EXPECT_TRUE(CanvasOn("LoadingScreen"));
    Global::LoadScreen(false);
    Run(1.0);
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_FALSE(loading->isOpen);
    EXPECT_FALSE(CanvasOn("LoadingScreen"));
}

TEST_F(LoadingOverlayTest, AShortWaitIsNeverVisible) {
    for (double wait : {0.0, kFrame, 0.05, 0.09}) {
        SCOPED_TRACE(wait);
        Global::LoadScreen(true);
        float highest = Run(wait);
        Global::LoadScreen(false);
        // The time after closing counts too: the overlay must not flash up on its way out.
        highest = std::max(highest, Run(0.5));
        EXPECT_EQ(highest, 0.f);
        EXPECT_FALSE(CanvasOn("LoadingScreen"));
    }
}

TEST_F(LoadingOverlayTest, FadesInAfterATenthAndIsFullAt1Point1Seconds) {
    Global::LoadScreen(true);
    Run(0.1);
    EXPECT_EQ(group->GetAlpha(), 0.f);
    Run(0.5);  // timeOpen 0.6: half way through the curve
    EXPECT_NEAR(group->GetAlpha(), 0.5f, 0.02f);
    Run(0.5);
    EXPECT_NEAR(group->GetAlpha(), 1.f, 1e-3f);
    EXPECT_TRUE(CanvasOn("LoadingScreen"));
}

TEST_F(LoadingOverlayTest, AfterALongWaitClosingFadesOutInAboutAThirdOfASecond) {
    Global::LoadScreen(true);
    Run(5.0);
    EXPECT_NEAR(loading->timeOpen, 5.f, 1e-3f);
    Global::LoadScreen(false);
    EXPECT_FLOAT_EQ(loading->timeOpen, 1.1f);
    // Still drawn and catching touches while it fades.
    int frames = 0;
    float previous = group->GetAlpha();
    // The limit of 120 frames ends the loop if the canvas never goes off, so the count below fails
    // and the test does not hang.
    while (CanvasOn("LoadingScreen") && frames < 120) {
        Frame(kFrame);
        ++frames;
        EXPECT_LE(group->GetAlpha(), previous);
        previous = group->GetAlpha();
    }
    // 1.1 / 3 s = 22 frames of 1/60 s.
    EXPECT_EQ(frames, 22);
    EXPECT_EQ(group->GetAlpha(), 0.f);
}

TEST_F(LoadingOverlayTest, ReopeningDuringTheFadeOutResumesFromWhereItWas) {
    Global::LoadScreen(true);
    Run(2.0);
    Global::LoadScreen(false);
    Run(0.1);  // timeOpen 1.1 - 0.3 = 0.8
    EXPECT_NEAR(loading->timeOpen, 0.8f, 1e-3f);
    Global::LoadScreen(true);
    EXPECT_EQ(group->GetAlpha(), 0.f);  // the frame of reopening
    Frame(kFrame);
    EXPECT_NEAR(loading->timeOpen, 0.8f + kFrame, 1e-3f);
    EXPECT_NEAR(group->GetAlpha(), LoadingScreen::Opacity(loading->timeOpen), 1e-6f);
    // timeOpen is now about 0.817, past the half-way point at 0.6, so the fade goes on from there
    // and does not start over.
    EXPECT_GT(group->GetAlpha(), 0.5f);
}

TEST_F(LoadingOverlayTest, SpinnerTurnsClockwiseAt200DegreesPerSecond) {
    Global::LoadScreen(true);
    Run(0.5);
    EXPECT_NEAR(loading->angSpin, -100.f, 0.01f);
    // The angle may come back as -100 or as 260. Adding 100 gives 0 or 360, and the remainder by
    // 360 is 0 for both.
    const float z = loading->spin->GetLocalEulerAngles().z;
    // -100 degrees, however the angle is normalised.
    EXPECT_NEAR(std::remainder(z + 100.f, 360.f), 0.f, 0.05f);
}

TEST_F(LoadingOverlayTest, OverlaysSwallowTouchesOverTheScreenBelow) {
    const engine::Vector2 centre{360, 640};
    Global::LockScreen(true);
    Frame(kFrame);
    engine::GameObject* hit = engine::ScreenDriver::GetObjectAt(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetName(), "blocker");
    Global::LockScreen(false);
    Frame(kFrame);
    // With the lock gone nothing is hit at this point, so the blocker found above belonged to the
    // overlay.
    EXPECT_EQ(engine::ScreenDriver::GetObjectAt(centre), nullptr);
    // The loading overlay catches touches even while still transparent.
    Global::LoadScreen(true);
    // After one frame timeOpen is 1/60 s, well inside the first tenth, so the veil is hit at
    // opacity 0.
    Frame(kFrame);
    hit = engine::ScreenDriver::GetObjectAt(centre);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetName(), "veil");
}

TEST_F(LoadingOverlayTest, LockWhileLoadingShowsBothAndDroppingOneKeepsTheOther) {
    Global::LoadScreen(true);
    Run(1.5);
    Global::LockScreen(true);
    Frame(kFrame);
    EXPECT_TRUE(CanvasOn("LoadingScreen"));
    EXPECT_TRUE(CanvasOn("LockScreen"));
    Global::LoadScreen(false);
    Run(1.0);
    EXPECT_FALSE(CanvasOn("LoadingScreen"));
    EXPECT_TRUE(CanvasOn("LockScreen"));
    Global::LoadScreen(true);
    Global::LockScreen(false);
    Frame(kFrame);
    EXPECT_TRUE(CanvasOn("LoadingScreen"));
    EXPECT_FALSE(CanvasOn("LockScreen"));
}

TEST_F(LoadingOverlayTest, OverlaysDoNotReplaceTheCurrentScreen) {
    ScreenUI::OpenRootScreen("Home");
    Global::LoadScreen(true);
    Global::LockScreen(true);
    Frame(kFrame);
    EXPECT_EQ(ScreenUI::root()->currentScreen.Get(), home->GetComponent<ScreenUI>());
    EXPECT_TRUE(home->GetComponent<ScreenUI>()->isOpen);
}

TEST_F(LoadingOverlayTest, WithoutTheOverlayInTheTreeOnlyTheFlagChanges) {
    // Takes the tree away, so `loading` and `group` must not be used from here on.
    engine::World::Reset();
    ScreenUI::Reset();
    Global::LockScreen(true);
    // The flag is kept by Global and changes even when there is no overlay to show it; the miss is
    // only logged.
    EXPECT_TRUE(Global::isLockScreenOpen());
    EXPECT_TRUE(AnyContains(warnings, "Overlay LockScreen"));
}

}  // namespace
}  // namespace vorn::test
