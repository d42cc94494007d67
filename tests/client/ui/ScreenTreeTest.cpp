// The screen tree loaded from a scene file: waking, the registry, the
// open/close rules, closing with a clip, the back-key hook and scroll resets.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "client/core/GlobalQueries.h"
#include "client/ui/AnimExtensions.h"
#include "client/ui/ScreenUI.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/MethodArg.h"
#include "engine/assets/SceneError.h"
#include "engine/ui/Canvas.h"
#include "tests/client/ui/ScreenTreeFixture.h"

namespace vorn::test {
namespace {

// The tests load the ScreenTree scene, open and close its screens by name or directly, and compare
// the result with three things: the isOpen flags, the canvases and the shared call log that
// RecordingScreen fills. The log is emptied once the scene has loaded, and TakeCalls empties it
// again between steps, so an expected list covers just the calls since then. Deferred closes need
// Frame() to run before they show. A second fixture near the end registers two more types and
// leaves loading to its tests, because one of those loads is meant to throw.
class ScreenTreeTest : public UiSceneTest {
  protected:
    void SetUp() override {
        // The base must go first: it points assets.dir at the fixtures and registers the component
        // types, and the load below needs both.
        UiSceneTest::SetUp();
        scene = engine::SceneLoader::Load("ScreenTree");
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use `scene`
        // without checking it again.
        ASSERT_NE(scene, nullptr);
        // Whatever the load itself recorded is dropped, so a list such as {"Home.Open"} starts
        // with the test's own first call.
        ScreenCalls().clear();
    }

    // Null when the path leads nowhere or the object has no ScreenUI. The tests dereference the
    // result directly, so their paths must match the scene file.
    ScreenUI* Screen(const std::string& path) const { return Get<ScreenUI>(scene, path); }
    // Copies the log before clearing it, so each result holds what happened since the previous
    // call. Called as a bare statement, it throws away the entries of preparatory steps.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls = ScreenCalls();
        ScreenCalls().clear();
        return calls;
    }
    // The names come in the iteration order of `screens`. The comparisons are between vectors, so
    // the expected lists depend on that order as well as on the names.
    static std::vector<std::string> ChildNames(const ScreenUI& screen) {
        std::vector<std::string> names;
        for (const auto& [name, child] : screen.screens) names.push_back(name);
        return names;
    }
    // Needs a non-null screen whose own object carries a Canvas.
    static bool CanvasShown(const ScreenUI* screen) {
        return screen->GetComponent<engine::Canvas>()->IsEnabled();
    }

    engine::Scene* scene = nullptr;
};

using Names = std::vector<std::string>;

// The registry goes by nearest screen ancestor, not by direct parent object, and the link is
// checked both ways: down through `screens` and up through parentScreen.
TEST_F(ScreenTreeTest, WakingBuildsTheRegistryOfDirectChildScreens) {
    ScreenUI* ui = Screen("UI");
    ASSERT_EQ(ScreenUI::root().Get(), ui);
    EXPECT_TRUE(ui->isRoot);
    // Hidden was switched off when the tree woke: never registered.
    EXPECT_EQ(ChildNames(*ui), (Names{"Header", "Home", "Msg", "Profile", "Settings"}));
    // Tabs sits under a plain object but its nearest screen is Home.
    EXPECT_EQ(ChildNames(*Screen("UI/Home")), (Names{"Details", "Settings", "Tabs"}));
    EXPECT_TRUE(Screen("UI/Home/Panel/Tabs")->screens.empty());
    // The key is the bare object name, "Tabs", without the plain "Panel" in between.
    EXPECT_EQ(Screen("UI/Home")->screens.at("Tabs").Get(), Screen("UI/Home/Panel/Tabs"));
    EXPECT_EQ(Screen("UI/Home/Panel/Tabs")->parentScreen.Get(), Screen("UI/Home"));
    EXPECT_EQ(ui->parentScreen.Get(), nullptr);
    EXPECT_TRUE(errors.empty());
}

// isOpen is true on a screen that never woke, so the closed state seen here is the work of waking.
// The root is exempt: it stays open and shown, with no current screen until something is opened.
TEST_F(ScreenTreeTest, EveryScreenButTheRootStartsClosedWithItsCanvas) {
    for (const char* path : {"UI/Header", "UI/Home", "UI/Home/Panel/Tabs", "UI/Home/Details",
                             "UI/Home/Settings", "UI/Profile", "UI/Settings", "UI/Msg"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Screen(path)->isOpen);
        EXPECT_FALSE(CanvasShown(Screen(path)));
        EXPECT_FALSE(Screen(path)->isRoot);
    }
    EXPECT_TRUE(Screen("UI")->isOpen);
    EXPECT_TRUE(CanvasShown(Screen("UI")));
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), nullptr);
    // Nothing woke the switched-off screen, so nothing closed it either.
    EXPECT_TRUE(Screen("UI/Hidden")->isOpen);
    // The log was cleared after the load, so this shows that reading the state above triggers no
    // open or close.
    EXPECT_TRUE(TakeCalls().empty());
}

// Opening a full screen closes the root's current one first and then takes its place. The first
// open finds no current screen, so it logs no close; the second logs Home.Close ahead of
// Profile.Open.
TEST_F(ScreenTreeTest, AFullScreenReplacesTheCurrentOneBeforeOpening) {
    EXPECT_EQ(ScreenUI::OpenRootScreen("Home"), Screen("UI/Home"));
    EXPECT_EQ(TakeCalls(), (Names{"Home.Open"}));
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), Screen("UI/Home"));
    EXPECT_TRUE(Screen("UI/Home")->isOpen);
    EXPECT_TRUE(CanvasShown(Screen("UI/Home")));

    ScreenUI::OpenRootScreen("Profile");
    EXPECT_EQ(TakeCalls(), (Names{"Home.Close", "Profile.Open"}));
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), Screen("UI/Profile"));
    EXPECT_FALSE(Screen("UI/Home")->isOpen);
    EXPECT_FALSE(CanvasShown(Screen("UI/Home")));
}

// Header opens beside Home: no Home.Close is logged and currentScreen stays on Home, both when
// Header opens and when it closes.
TEST_F(ScreenTreeTest, APartialScreenLeavesTheCurrentOneAlone) {
    ScreenUI::OpenRootScreen("Home");
    TakeCalls();
    EXPECT_EQ(ScreenUI::OpenRootScreen("Header"), Screen("UI/Header"));
    EXPECT_EQ(TakeCalls(), (Names{"Header.Open"}));
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), Screen("UI/Home"));
    EXPECT_TRUE(Screen("UI/Home")->isOpen);
    EXPECT_TRUE(Screen("UI/Header")->isOpen);

    ScreenUI::CloseRootScreen("Header");
    EXPECT_EQ(TakeCalls(), (Names{"Header.Close"}));
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), Screen("UI/Home"));
}

// There is no shortcut for a screen that is already current. It is closed like any other current
// screen and then opened, and it ends up open because the close comes first.
TEST_F(ScreenTreeTest, ReopeningTheCurrentScreenTearsDownThenSetsUp) {
    ScreenUI::OpenRootScreen("Home");
    ScreenUI::OpenRootScreen("Home");
    EXPECT_EQ(TakeCalls(), (Names{"Home.Open", "Home.Close", "Home.Open"}));
    EXPECT_TRUE(Screen("UI/Home")->isOpen);
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), Screen("UI/Home"));
}

// Closing by name clears isOpen but not currentScreen. The next full screen therefore closes Home
// a second time, so CloseScreen has to cope with a screen that is already closed.
TEST_F(ScreenTreeTest, ClosingByNameKeepsTheScreenCurrent) {
    ScreenUI::OpenRootScreen("Home");
    EXPECT_EQ(ScreenUI::CloseRootScreen("Home"), Screen("UI/Home"));
    EXPECT_FALSE(Screen("UI/Home")->isOpen);
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), Screen("UI/Home"));
    // The next full screen still closes it first.
    TakeCalls();
    ScreenUI::OpenRootScreen("Profile");
    EXPECT_EQ(TakeCalls(), (Names{"Home.Close", "Profile.Open"}));
}

// Both Settings screens log the same name, so the log alone can't tell them apart; the returned
// pointers show which one was found.
TEST_F(ScreenTreeTest, ANameIsLookedUpUnderTheCallerFirstThenUnderTheRoot) {
    ScreenUI* home = Screen("UI/Home");
    ScreenUI::OpenRootScreen("Home");
    TakeCalls();

    // Home holds a Settings of its own: that one, current under Home.
    EXPECT_EQ(home->OpenScreen("Settings"), Screen("UI/Home/Settings"));
    EXPECT_EQ(home->currentScreen.Get(), Screen("UI/Home/Settings"));
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), home);
    EXPECT_FALSE(Screen("UI/Settings")->isOpen);
    // The root's Settings from the root.
    EXPECT_EQ(ScreenUI::OpenRootScreen("Settings"), Screen("UI/Settings"));
    // The first Settings.Open is Home's own. The root's Settings then replaces Home, the root's
    // current screen, which puts Home.Close between the two.
    EXPECT_EQ(TakeCalls(), (Names{"Settings.Open", "Home.Close", "Settings.Open"}));

    // Profile is only the root's: from Home it becomes the root's current.
    ScreenUI::OpenRootScreen("Home");
    TakeCalls();
    EXPECT_EQ(home->OpenScreen("Profile"), Screen("UI/Profile"));
    EXPECT_EQ(TakeCalls(), (Names{"Home.Close", "Profile.Open"}));
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), Screen("UI/Profile"));
    // A lookup that falls through to the root changes the root's current screen and leaves the
    // caller's as it was.
    EXPECT_EQ(home->currentScreen.Get(), Screen("UI/Home/Settings"));
}

// The lookup has to fail before the current screen is closed. If the order were reversed, a wrong
// name would leave Home closed with nothing in its place.
TEST_F(ScreenTreeTest, UnknownNamesThrowAndChangeNothing) {
    ScreenUI::OpenRootScreen("Home");
    TakeCalls();
    ScreenUI* home = Screen("UI/Home");
    // Hidden was inactive when the tree woke; Tabs is Home's, not the root's.
    for (const char* name : {"Nope", "Hidden", "Tabs", ""}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ScreenUI::OpenRootScreen(name), std::out_of_range);
        EXPECT_THROW(ScreenUI::CloseRootScreen(name), std::out_of_range);
    }
    // From Home the search tries Home's children and then the root's, and throws once neither has
    // the name.
    EXPECT_THROW(home->OpenScreen("Nope"), std::out_of_range);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), home);
    EXPECT_TRUE(home->isOpen);
    // Tabs from Home itself is fine.
    EXPECT_EQ(home->OpenScreen("Tabs"), Screen("UI/Home/Panel/Tabs"));
}

// CloseScreen on the root still runs the override, hence the single UI.Close, but the base leaves
// the root open. CloseWithAnim adds no second entry.
TEST_F(ScreenTreeTest, TheRootCannotBeClosed) {
    ScreenUI* ui = Screen("UI");
    ui->CloseScreen();
    ui->CloseWithAnim("close");
    // Two frames pass, one of them a full second, so a close deferred to the end of a frame or of
    // a clip would have shown up by the checks.
    Frame();
    Frame(1.0);
    EXPECT_TRUE(ui->isOpen);
    EXPECT_TRUE(CanvasShown(ui));
    EXPECT_EQ(TakeCalls(), (Names{"UI.Close"}));
}

TEST_F(ScreenTreeTest, GlobalFormsAndSceneMethodsGoThroughTheRoot) {
    EXPECT_EQ(GlobalQueries::OpenScreen("Home"), Screen("UI/Home"));
    EXPECT_EQ(GlobalQueries::CloseScreen("Home"), Screen("UI/Home"));
    EXPECT_TRUE(engine::ComponentRegistry::CallMethod(*Screen("UI"), "OpenScreen",
                                                      engine::MethodArg::Text("Profile")));
    // The base's methods serve the screen classes.
    EXPECT_TRUE(engine::ComponentRegistry::CallMethod(*Screen("UI/Profile"), "CloseScreen",
                                                      engine::MethodArg::Text("Profile")));
    // Home, closed by name, is still the current screen: Profile closes it again.
    EXPECT_EQ(TakeCalls(),
              (Names{"Home.Open", "Home.Close", "Home.Close", "Profile.Open", "Profile.Close"}));
}

// Closing a parent does not clear the flags below it. Tabs keeps isOpen while Home is closed, and
// IsVisible hides it by looking at the screens above.
TEST_F(ScreenTreeTest, ClosingAParentHidesWhatIsOpenBelowIt) {
    ScreenUI* home = Screen("UI/Home");
    ScreenUI* tabs = Screen("UI/Home/Panel/Tabs");
    BaseUI* label = Get<BaseUI>(scene, "UI/Home/Panel/Tabs/Label");
    BaseUI* badge = Get<BaseUI>(scene, "UI/Home/Badge");
    ScreenUI::OpenRootScreen("Home");
    home->OpenScreen("Tabs");
    EXPECT_TRUE(label->IsVisible());
    EXPECT_TRUE(badge->IsVisible());

    ScreenUI::CloseRootScreen("Home");
    EXPECT_TRUE(tabs->isOpen);
    EXPECT_FALSE(label->IsVisible());
    EXPECT_FALSE(badge->IsVisible());
    // A screen's own flag does not count for itself, only those above it.
    EXPECT_FALSE(tabs->IsVisible());
    ScreenUI::OpenRootScreen("Home");
    // Now the reverse, with Home open and Tabs closed. Tabs counts as visible because the screens
    // above it are open, its label is hidden by Tabs, and the badge hangs under Home, out of reach
    // of Tabs.
    home->CloseScreen("Tabs");
    EXPECT_TRUE(tabs->IsVisible());
    EXPECT_FALSE(label->IsVisible());
    EXPECT_TRUE(badge->IsVisible());
}

// The clip is still running at 0.25 s and has ended by 0.25 + 0.25 = 0.5 s, which is when the
// close happens. The extra second at the end shows that it happens once.
TEST_F(ScreenTreeTest, CloseWithAnimClosesWhenTheClipEnds) {
    ScreenUI* profile = Screen("UI/Profile");
    ScreenUI::OpenRootScreen("Profile");
    TakeCalls();
    profile->CloseWithAnim("close");
    Frame(0.25);
    EXPECT_TRUE(profile->isOpen);
    EXPECT_TRUE(TakeCalls().empty());
    Frame(0.25);
    EXPECT_FALSE(profile->isOpen);
    EXPECT_EQ(TakeCalls(), (Names{"Profile.Close"}));
    Frame(1.0);
    EXPECT_TRUE(TakeCalls().empty());
}

// Playing another clip ends the wait for "close" early, and the screen must still close or it
// would stay open for good.
TEST_F(ScreenTreeTest, CloseWithAnimAlsoClosesWhenSuperseded) {
    ScreenUI* profile = Screen("UI/Profile");
    ScreenUI::OpenRootScreen("Profile");
    TakeCalls();
    profile->CloseWithAnim("close");
    Frame(0.1);
    profile->GetComponent<engine::AnimationPlayer>()->Play("pulse");
    // Told at the end of the frame, not inside the newer play.
    EXPECT_TRUE(profile->isOpen);
    Frame();
    EXPECT_FALSE(profile->isOpen);
    EXPECT_EQ(TakeCalls(), (Names{"Profile.Close"}));
}

// A missing player or clip costs the animation, not the close. The close is still deferred to the
// end of the frame, as with a real clip, and a warning names the clip.
TEST_F(ScreenTreeTest, CloseWithAnimWithoutPlayerOrClipStillClosesAtTheEndOfTheFrame) {
    struct Case {
        const char* name;
        const char* clip;
    };
    // Home has no animation player; Profile has no clip "fade".
    for (const Case& c : {Case{"Home", "close"}, Case{"Profile", "fade"}}) {
        SCOPED_TRACE(c.name);
        ScreenUI* screen = ScreenUI::OpenRootScreen(c.name);
        // In the second round this drops Home.Close, logged because Home is still the current
        // screen, along with Profile.Open.
        TakeCalls();
        warnings.clear();
        screen->CloseWithAnim(c.clip);
        EXPECT_TRUE(screen->isOpen);
        Frame();
        EXPECT_FALSE(screen->isOpen);
        EXPECT_EQ(TakeCalls(), (Names{std::string(c.name) + ".Close"}));
        EXPECT_TRUE(AnyContains(warnings, c.clip));
    }
}

TEST_F(ScreenTreeTest, BackMethodOfTheBaseOnlyLogs) {
    ScreenUI* home = Screen("UI/Home");
    home->BackMethod();
    EXPECT_EQ(TakeCalls(), (Names{"Home.Back"}));
    EXPECT_TRUE(AnyContains(infos, "Back not implemented for Home"));
    // The text starts with ScreenUI although this Home is a RecordingScreen, as its logged Back
    // call shows.
    EXPECT_EQ(home->ToString(), "ScreenUI::Home");
}

// Setters run in order of registration and receive 0; the 0.7 marks a position that was not reset.
// An exception ends the run without leaving ResetScrolls.
TEST_F(ScreenTreeTest, ResetScrollsStopsAtTheFirstFailureAndLogsIt) {
    ScreenUI* home = Screen("UI/Home");
    BaseUI* badge = Get<BaseUI>(scene, "UI/Home/Badge");
    std::vector<float> positions(3, 0.7f);
    home->RegisterScroll(badge, [&](float p) { positions[0] = p; });
    home->RegisterScroll(badge, [&](float p) { positions[1] = p; });
    home->RegisterScroll(badge, [&](float p) { positions[2] = p; });

    home->ResetScrolls();
    EXPECT_EQ(positions, (std::vector<float>{0.f, 0.f, 0.f}));
    EXPECT_TRUE(errors.empty());

    positions.assign(3, 0.7f);
    home->scrolls[1].setScrollPosition = [](float) { throw std::runtime_error("broken"); };
    home->ResetScrolls();
    // Entry 0 was reset before entry 1 threw, and entry 2 was never reached. The log reports the
    // number of registered scrolls, 3, not the index that failed.
    EXPECT_EQ(positions, (std::vector<float>{0.f, 0.7f, 0.7f}));
    EXPECT_TRUE(ErrorLogged("deu erro na tela :Home num scrolls 3"));

    // A destroyed view fails the same way.
    errors.clear();
    positions.assign(3, 0.7f);
    // A fresh screen is used because Home's list still holds the throwing setter.
    ScreenUI* settings = Screen("UI/Home/Settings");
    settings->RegisterScroll(badge, [&](float p) { positions[0] = p; });
    settings->RegisterScroll(badge, [&](float p) { positions[1] = p; });
    engine::Object::DestroyImmediate(badge->GetGameObject());
    settings->ResetScrolls();
    // Both setters would work, but their view is gone, so the run stops at the first entry before
    // its setter is called.
    EXPECT_EQ(positions, (std::vector<float>{0.7f, 0.7f, 0.7f}));
    EXPECT_TRUE(ErrorLogged("deu erro na tela :Settings num scrolls 2"));
}

// A destroyed screen is treated like an unknown name, and the throw comes before currentScreen is
// touched.
TEST_F(ScreenTreeTest, ADestroyedScreenCannotBeOpenedByName) {
    engine::Object::DestroyImmediate(Screen("UI/Profile")->GetGameObject());
    EXPECT_THROW(ScreenUI::OpenRootScreen("Profile"), std::out_of_range);
    EXPECT_EQ(Screen("UI")->currentScreen.Get(), nullptr);
}

// Paths start at searchT, which is first the screen's own object. "." covers the objects directly
// below it, so Tabs, one level further down under Panel, is not counted.
TEST_F(ScreenTreeTest, ScreenQueriesStartAtSearchT) {
    ScreenUI* home = Screen("UI/Home");
    EXPECT_EQ(home->C("Panel/Tabs/Label"), At(scene, "UI/Home/Panel/Tabs/Label")->GetTransform());
    EXPECT_EQ(home->C<BaseUI>("Badge"), Get<BaseUI>(scene, "UI/Home/Badge"));
    EXPECT_EQ(home->Cs<ScreenUI>(".").size(), 2u);  // Details, Settings
    home->searchT = At(scene, "UI/Home/Panel")->GetTransform();
    EXPECT_EQ(home->F("Tabs/Label").Count(), 1u);
    // The start is now Panel itself, so a path that names Panel again finds nothing and gives an
    // empty result.
    EXPECT_EQ(home->F("Panel/Tabs/Label").Count(), 0u);
    // The scene-wide form of the base is still there.
    EXPECT_EQ(home->C<BaseUI>("UI/Home/Badge", false), Get<BaseUI>(scene, "UI/Home/Badge"));
    // Without a path the result is the screen's own component, even with searchT moved to Panel.
    EXPECT_EQ(home->C<engine::Canvas>(), home->GetComponent<engine::Canvas>());
}

// ---- The scene loader's and the tree's rules for names

class Popup : public ScreenUI {
    // A real screen by base class with no "Screen" in its name, the counterpart of
    // FadeScreenProbe.
    VORN_COMPONENT(Popup, ScreenUI)
};

class FadeScreenProbe : public engine::Behaviour {
    VORN_COMPONENT(FadeScreenProbe, engine::Behaviour)

  public:
    FadeScreenProbe() = default;
};

// Loads no scene in SetUp, since the failing load must happen inside EXPECT_THROW. The two types
// are registered here, ahead of any load in the tests.
class ScreenNamesTest : public UiSceneTest {
  protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        engine::ComponentRegistry::Register<Popup>();
        engine::ComponentRegistry::Register<FadeScreenProbe>();
    }
};

// What counts as a screen is decided by the base class, not by the type's name. Two sibling
// screens with one name abort the load with a SceneError.
TEST_F(ScreenNamesTest, SiblingScreensOfOneNameFailTheLoadWhateverTheirClassIsCalled) {
    EXPECT_THROW(engine::SceneLoader::Load("DuplicateSiblings"), engine::SceneError);
    // A behaviour that only says "Screen" in its type name is no screen.
    EXPECT_NO_THROW(engine::SceneLoader::Load("SiblingProbes"));
}

// The two cards have different parent objects but the same nearest screen, Home, so they collide
// in Home's registry and not as siblings.
TEST_F(ScreenNamesTest, ChildScreensOfOneNameUnderDifferentObjectsFailTheWaking) {
    engine::SceneIssues issues = engine::SceneCheck::Run("DuplicateCousins");
    // Fatal on purpose: GetAll()[0] below needs an entry to exist. The issue is placed at the
    // owning screen, not at either card.
    ASSERT_EQ(issues.GetErrorCount(), 1u);
    EXPECT_EQ(issues.GetAll()[0].objectPath, "UI/Home");
    EXPECT_NE(issues.GetAll()[0].message.find("\"Card\""), std::string::npos);

    // Unlike duplicate siblings, this load does not throw. It logs the clash and Home keeps one of
    // the two cards.
    engine::Scene* scene = engine::SceneLoader::Load("DuplicateCousins");
    EXPECT_TRUE(ErrorLogged("two child screens named \"Card\""));
    EXPECT_EQ(Get<ScreenUI>(scene, "UI/Home")->screens.size(), 1u);
}

}  // namespace
}  // namespace vorn::test
