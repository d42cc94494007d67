// The message box screen on its real scene file: what it shows, taps on its
// buttons and the back key, its clips, and the order of the actions.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/ui/MsgScreen.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/SceneIssues.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/client/ui/OverlayTreeFixture.h"

namespace vorn::test {
namespace {

// Tests open a box with the static Msg calls over the Home screen, step time until the opening
// clip has ended, and then inspect the view or press a button. An answer does not run at the
// press: the press starts the closing clip, and when that ends the box is hidden and the action is
// called. Actions queued with AfterMsg follow, one per frame. The `calls` list records this order
// across callbacks. The last test stands outside the fixture and sets up and resets the engine
// itself.
constexpr const char* kYes = "UI/Msg/boxMsg/btYes";
constexpr const char* kNo = "UI/Msg/boxMsg/btNo";

class MsgScreenTest : public OverlayTreeTest {
  protected:
    void SetUp() override {
        OverlayTreeTest::SetUp();
        BuildTree({"ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"});
        screen = MsgScreen::instance().Get();
        ASSERT_NE(screen, nullptr);
        // The static Msg calls act on this view, so the tests can show a box through Msg and
        // inspect it through `screen`. A failed assertion in SetUp keeps the test body from
        // running.
        ASSERT_EQ(Msg::view(), screen);
        // Gives the box a current screen to lie over, which must stay on while the box comes and
        // goes.
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(1);
    }
    static std::string TextOf(engine::RectTransform* rect) {
        return rect->GetGameObject()->GetComponentInChildren<engine::Text>(true)->GetText();
    }
    // A part with nothing to show is scaled to 0 and a visible one to 1. The x axis stands for the
    // whole scale.
    static float ScaleOf(engine::RectTransform* rect) { return rect->GetLocalScale().x; }
    // Lets the opening clip end, so buttons are at their place and size.
    void Settle() { driver->StepSeconds(0.5); }
    // Checks the screen's flag and its canvas together, because a box on its way out keeps the
    // canvas on until the clip ends.
    bool Closed() const { return !screen->isOpen && !CanvasOn("Msg"); }

    MsgScreen* screen = nullptr;
    std::vector<std::string> calls;
};

TEST_F(MsgScreenTest, ShowsTitleTextAndCaptionsAndHidesWhatIsEmpty) {
    // One row per way to show a box. An empty title or caption goes with scale 0: an alert has no
    // second caption, so its noScale is 0 while yesScale is 1.
    struct Case {
        const char* name;
        std::function<void()> show;
        std::string title, text, yes, no;
        float titleScale, yesScale, noScale;
    } cases[] = {
        {"alert", [] { Msg::Alert("Atenção", "Sem vidas"); }, "Atenção", "Sem vidas", "OK", "", 1,
         1, 0},
        {"confirm", [] { Msg::Confirm("Sair", "Deseja sair?"); }, "Sair", "Deseja sair?",
         "CONFIRMAR", "CANCELAR", 1, 1, 1},
        {"error, no title", [] { Msg::Error(JSON("x")); }, "", "Falha ao conectar com o servidor!",
         "OK", "", 0, 1, 0},
        {"confirm with empty no", [] { Msg::Confirm("T", "t", {}, {}, "SIM", ""); }, "T", "t",
         "SIM", "", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        Settle();
        EXPECT_TRUE(CanvasOn("Msg"));
        EXPECT_EQ(TextOf(screen->titleMsg.Get()), c.title);
        EXPECT_EQ(TextOf(screen->textMsg.Get()), c.text);
        EXPECT_EQ(ScaleOf(screen->titleMsg.Get()), c.titleScale);
        EXPECT_EQ(ScaleOf(screen->btYes.Get()), c.yesScale);
        EXPECT_EQ(ScaleOf(screen->btNo.Get()), c.noScale);
        // Captions are compared only where the button is visible; what a hidden button holds does
        // not matter.
        if (!c.yes.empty()) {
            EXPECT_EQ(TextOf(screen->btYes.Get()), c.yes);
        }
        if (!c.no.empty()) {
            EXPECT_EQ(TextOf(screen->btNo.Get()), c.no);
        }
        // The text stays inside the box, and the buttons below it.
        const auto box = engine::ScreenDriver::GetWorldRect(*screen->boxMsg->GetGameObject());
        const auto text = engine::ScreenDriver::GetWorldRect(*screen->textMsg->GetGameObject());
        const auto yes = engine::ScreenDriver::GetWorldRect(*screen->btYes->GetGameObject());
        EXPECT_GE(text.y, box.y);
        EXPECT_LE(text.y + text.height, box.y + box.height);
        // y grows upwards and a rectangle's y is its lower edge, so this says that the button's
        // top is not above the text's bottom.
        EXPECT_LE(yes.y + yes.height, text.y);
        EXPECT_GE(yes.y, box.y);
        if (c.no.empty()) {
            // One button sits in the middle.
            EXPECT_NEAR(yes.x + yes.width / 2, box.x + box.width / 2, 0.5f);
        } else {
            const auto no = engine::ScreenDriver::GetWorldRect(*screen->btNo->GetGameObject());
            // With two buttons, No stands to the left of Yes without overlapping it.
            EXPECT_LE(no.x + no.width, yes.x);
        }
        Msg::CloseMsg(true);
        Settle();
        EXPECT_TRUE(Closed());
    }
}

TEST_F(MsgScreenTest, ABoxWithoutTitleIsShorter) {
    Msg::Alert("Título", "Texto");
    Settle();
    const float withTitle = screen->boxMsg->GetRect().height;
    // Shown over the open box without closing it, so the height has to be worked out again on each
    // show. The first height was copied before this.
    Msg::Alert("", "Texto");
    Settle();
    EXPECT_LT(screen->boxMsg->GetRect().height, withTitle);
}

TEST_F(MsgScreenTest, TappingYesOrNoRunsItsActionAfterTheClosingClip) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        calls.clear();
        Msg::Confirm(
            "T", "t", [this] { calls.push_back("yes"); }, [this] { calls.push_back("no"); });
        Settle();
        ASSERT_TRUE(driver->Tap(yes ? kYes : kNo)) << driver->GetLastError();
        // The click starts HidePopup; the box is still up until it ends.
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(CanvasOn("Msg"));
        driver->StepSeconds(0.3);
        // Comparing the whole list also proves that the other action did not run and that this one
        // ran once.
        EXPECT_EQ(calls, std::vector<std::string>{yes ? "yes" : "no"});
        EXPECT_TRUE(Closed());
    }
}

TEST_F(MsgScreenTest, TwoQuickTapsCallTheActionOnce) {
    int yes = 0;
    Msg::Confirm("T", "t", [&] { ++yes; });
    Settle();
    ASSERT_TRUE(driver->Tap(kYes));
    // The result is ignored because the tap may or may not still hit a button during the closing
    // clip. What counts is that the action does not run again.
    driver->Tap(kYes);
    driver->StepSeconds(0.5);
    driver->Tap(kYes);  // the box is closed by now: nothing there to tap
    driver->StepSeconds(0.5);
    EXPECT_EQ(yes, 1);
}

TEST_F(MsgScreenTest, BackKeyAnswersNoAndAnAlertsActionRunsToo) {
    int no = 0;
    int ok = 0;
    Msg::Confirm(
        "T", "t", [] {}, [&] { ++no; });
    Settle();
    ScreenUI* target = screen;  // what the app's back-key routing picks while the box is open
    target->BackMethod();
    // The second press falls in the closing clip and must not answer again.
    target->BackMethod();
    driver->StepSeconds(0.5);
    EXPECT_EQ(no, 1);
    // An alert has no No button, so the back key has to run its only action.
    Msg::Alert("", "Pronto", [&] { ++ok; });
    Settle();
    screen->BackMethod();
    driver->StepSeconds(0.5);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(Closed());
}

TEST_F(MsgScreenTest, AfterMsgActionsRunOnePerFrameOnceTheBoxHasClosed) {
    Msg::Alert("", "a", [this] { calls.push_back("answer"); });
    Settle();
    // Queued while the box is open, so both have to wait for the answer and for the clip.
    Msg::AfterMsg([this] { calls.push_back("first"); });
    Msg::AfterMsg([this] { calls.push_back("second"); });
    ASSERT_TRUE(driver->Tap(kYes));
    // Waiting for HidePopup: nothing runs yet.
    driver->StepFrames(3);
    EXPECT_TRUE(calls.empty());
    // Stops at the first frame in which anything ran. Two entries are there by then, because the
    // answer and the first queued action share that frame.
    ASSERT_TRUE(driver->RunUntil([this] { return !calls.empty(); }, 1.0));
    // The clip ends in the update phase; the queue is drained after it in
    // the same frame, one action per frame, behind the answer.
    EXPECT_EQ(calls, (std::vector<std::string>{"answer", "first"}));
    driver->StepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"answer", "first", "second"}));
    // One frame more shows that the queue is empty and nothing is repeated.
    driver->StepFrames(1);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(MsgScreenTest, ClosingWaitsForHidePopup) {
    Msg::Alert("", "a");
    Settle();
    auto* group = screen->GetComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->GetAlpha(), 1.f);
    Msg::CloseMsg(true);
    // Half way through: the box is already fading but its canvas is still on. A further 0.1
    // seconds has to be enough to finish.
    driver->StepSeconds(0.1);
    EXPECT_TRUE(CanvasOn("Msg"));
    EXPECT_LT(group->GetAlpha(), 1.f);
    driver->StepSeconds(0.1);
    EXPECT_TRUE(Closed());
    EXPECT_FALSE(Msg::IsOpen());
}

TEST_F(MsgScreenTest, AnActionThatShowsANewBoxLeavesItOpen) {
    // The action runs as part of closing the first box, so the rest of that closing must not take
    // down the box the action has just shown.
    Msg::Alert("", "first", [] { Msg::Alert("", "second"); });
    Settle();
    ASSERT_TRUE(driver->Tap(kYes));
    driver->StepSeconds(0.5);
    EXPECT_TRUE(CanvasOn("Msg"));
    EXPECT_TRUE(Msg::IsOpen());
    EXPECT_EQ(TextOf(screen->textMsg.Get()), "second");
}

TEST_F(MsgScreenTest, AShowDuringTheClosingClipKeepsTheNewBox) {
    int firstAnswers = 0;
    Msg::Alert("", "first", [&] { ++firstAnswers; });
    Settle();
    Msg::CloseMsg(true);
    // Two frames put the second show in the middle of the closing clip. The end of that clip
    // belongs to the old box and must not hide the new one.
    driver->StepFrames(2);
    Msg::Alert("", "second");
    driver->StepSeconds(0.5);
    EXPECT_TRUE(CanvasOn("Msg"));
    EXPECT_TRUE(Msg::IsOpen());
    // The new box must accept clicks even though the old one was closing when it was shown.
    EXPECT_TRUE(Msg::canClick());
}

TEST_F(MsgScreenTest, ShowDropsTheOverlaysAndLeavesTheCurrentScreen) {
    Global::LoadScreen(true);
    Global::LockScreen(true);
    // Lets both overlays come up fully, so the checks below prove that the box removed them and
    // not that they had yet to appear.
    driver->StepSeconds(2.0);
    Msg::Alert("", "Falhou");
    driver->StepSeconds(1.0);
    EXPECT_FALSE(Global::isLoadScreenOpen());
    EXPECT_FALSE(CanvasOn("LoadingScreen"));
    EXPECT_FALSE(CanvasOn("LockScreen"));
    EXPECT_TRUE(CanvasOn("Msg"));
    EXPECT_TRUE(CanvasOn("Home"));
    // The box's button is reachable: nothing covers it any more.
    EXPECT_TRUE(driver->Tap(kYes)) << driver->GetLastError();
}

TEST(OverlaySceneFilesTest, CheckWithoutIssues) {
    // There is no fixture here, so the engine is reset and the component types are registered by
    // hand before the scene files are checked against them.
    ResetEngine();
    RegisterAppTypes();
    for (const char* file : {"ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"}) {
        SCOPED_TRACE(file);
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    }
    // Clears what this test registered, so the next test starts without it.
    engine::ComponentRegistry::Reset();
    engine::SceneCheck::Reset();
    ResetEngine();
}

}  // namespace
}  // namespace vorn::test
