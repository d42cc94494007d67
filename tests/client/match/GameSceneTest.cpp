// The match screen's scene file: it checks clean, and it holds every object,
// layer and clip the screen looks up.

#include <string>
#include <vector>

#include "engine/anim/AnimationPlayer.h"
#include "tests/client/match/GameFixture.h"

namespace vorn::test {
namespace {

using gamefixture::GameScreenTest;

// Holds the match screen's scene file to what the code looks up in it. One test runs the scene
// checker, two walk tables of paths and clips against the loaded object tree, and the last starts
// a match and tries touches on it. Walking a table mostly records a failure and goes on, so one
// run can name several missing entries. Paths are plain strings, so an object renamed in the scene
// shows up here as a lookup that finds nothing.
class GameSceneTest : public GameScreenTest {};

TEST_F(GameSceneTest, TheSceneChecksClean) {
    const engine::SceneIssues issues = engine::SceneCheck::Run("screens/Game.json");
    // One failure per issue, so a single run lists the whole report instead of stopping at its
    // first entry.
    for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    // Creation found every panel it looks for.
    EXPECT_EQ(CountClientLogStartingWith("Game: "), 0);
}

TEST_F(GameSceneTest, EveryPanelFadesAndPlaysItsClips) {
    struct Panel {
        std::string path;
        std::vector<const char*> clips;
    };
    // Clips are looked up on the player of their own panel, so TopEndGame must be on the player of
    // top and not on that of the screen.
    const std::vector<Panel> panels = {
        {"", {"OpenGame", "CloseGame"}},
        {"top", {"NewRound", "ShowQuestion", "TopEndGame"}},
        {"options", {"ShowOptions", "CloseOptions", "TimeOverOptions", "Terremoto"}},
        {"items", {"ShowItems", "HideItems"}},
        {"itemsUses", {"ShowItemsUses", "HideItemsUses"}},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.path);
        // A fatal check: a panel without its group ends the test, and the panels after it are not
        // looked at.
        ASSERT_NE(Get<engine::CanvasGroup>(panel.path), nullptr);
        auto* player = Get<engine::AnimationPlayer>(panel.path);
        ASSERT_NE(player, nullptr);
        for (const char* clip : panel.clips) {
            EXPECT_TRUE(player->HasClip(clip)) << clip;
            const engine::AnimationClip* loaded = player->GetClip(clip);
            // A missing clip has already failed on HasClip; skipping it here keeps the length
            // checks off a null pointer.
            if (!loaded) continue;
            // Short, so that the round does not wait on decoration.
            EXPECT_GT(loaded->GetLength(), 0.1f) << clip;
            // The bound leaves a little over one second: a clip of 1.0 passes, one of 1.1 fails.
            EXPECT_LE(loaded->GetLength(), 1.05f) << clip;
        }
    }
}

TEST_F(GameSceneTest, TheSceneHoldsEveryPathTheScreenUses) {
    std::vector<std::string> paths = {
        "top/roundDisplay",
        "top/questionText",
        "top/btBack",
        "top/timeBar/bar/fill",
        "top/timeBar/bar/fill/shiny",
        "top/extraPanel/description/Text",
        "options/btDescongelar/Descongelar/PowerUp/Image/Text",
        "items/itemUser/item",
        "items/itemUser/thumbTarget",
        "items/chooseTarget/item",
        "items/btBack",
        "items/btSend",
        "itemsUses/item",
    };
    const std::vector<std::string> iconParts = {"border",   "thumb",  "ico",        "confuso",
                                                "congelar", "escudo", "roundBorder"};
    // A seat adds 2 paths of its own and 3 for each of the 7 icon parts, 23 together, so six seats
    // add 138.
    for (int i = 0; i < 6; ++i) {
        // The space belongs to the name: seat 0 gives "player (0)" and "icon (0)".
        const std::string seat = " (" + std::to_string(i) + ")";
        paths.push_back("top/playersList/player" + seat + "/score");
        paths.push_back("top/timeBar/pos" + seat);
        for (const std::string& part : iconParts) {
            paths.push_back("top/playersList/player" + seat + "/icon/" + part);
            paths.push_back("items/chooseTarget/circle/icon" + seat + "/" + part);
            paths.push_back("itemsUses/circle/icon" + seat + "/" + part);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const std::string opc = "options/opc" + std::to_string(i) + "/bt";
        paths.push_back(opc + "/Text");
        paths.push_back(opc + "/iceBlock");
    }
    for (const auto& [name, kind] : GameStaticData::itemsTypes) {
        // Descongelar is not expected in the item list; its button sits under the options, and its
        // text is among the fixed paths above.
        if (name != "Descongelar")
            paths.push_back("items/list/list/" + name + "/PowerUp/Image/Text");
    }
    for (const std::string& path : paths) {
        EXPECT_NE(Find(path), nullptr) << path;
    }
    // Formula markup in the question and the options.
    EXPECT_TRUE(Get<engine::Text>("top/questionText")->IsFormula());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Get<engine::Text>("options/opc" + std::to_string(i) + "/bt/Text")->IsFormula());
    }
    // The options' buttons and the leave button answer taps.
    for (const char* button : {"options/opc0/bt", "options/opc1/bt", "options/opc2/bt",
                               "top/btBack", "options/btDescongelar/Descongelar"}) {
        EXPECT_NE(Get<ButtonUI>(button), nullptr) << button;
    }
    // Six seat colours and both option pictures come from the scene.
    EXPECT_GE(Screen()->posColors.size(), 6u);
    EXPECT_NE(Screen()->opcBorderSprite, nullptr);
    EXPECT_NE(Screen()->opcFilledSprite, nullptr);
    EXPECT_NE(Screen()->opcBorderSprite, Screen()->opcFilledSprite);
}

TEST_F(GameSceneTest, ThePanelsStartHiddenExceptTheTopAndNothingHiddenCatchesTouches) {
    StartMatch();
    for (const char* panel : {"options", "items", "itemsUses"}) {
        SCOPED_TRACE(panel);
        EXPECT_FLOAT_EQ(Alpha(panel), 0.f);
        // Alpha and touch blocking are separate settings: a panel at alpha 0 that still blocked
        // would swallow taps without being seen.
        EXPECT_FALSE(Get<engine::CanvasGroup>(panel)->IsBlockingRaycasts());
    }
    EXPECT_TRUE(Get<engine::CanvasGroup>("top")->IsBlockingRaycasts());
    // A hidden option takes no touch; the leave button does.
    EXPECT_FALSE(driver->Tap(gamefixture::G("options/opc0/bt")));
    // The refused tap must leave no answer in the room either.
    EXPECT_TRUE(room.answers.empty());
    Tap("top/btBack");
    EXPECT_TRUE(Msg::IsOpen());
}

}  // namespace
}  // namespace vorn::test
