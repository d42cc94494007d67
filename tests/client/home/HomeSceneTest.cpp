// The home screen's scene files check clean and hold every object the code
// of the home, header, categories and tutorial looks up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/home/Header.h"
#include "client/home/Home.h"
#include "client/tutorial/Tutorial.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "engine/assets/SceneCheck.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/client/home/HomeFixture.h"

namespace vorn::test {
namespace {

// Checks the home scenes twice: first each file by itself with the static scene check, then live,
// by opening home and expecting no logged error or warning. The second test walks a table of
// object paths and requires on each object the component its kind stands for, with numbered
// objects added by loops. That test does not open home itself; it relies on the fixture having the
// scenes in place. Renaming an object in a scene, or giving it another component, has to be
// matched in the table.
TEST_F(HomeTest, TheScenesCheckClean) {
    for (const char* file :
         {"screens/Home.json", "screens/Header.json", "screens/Categories.json",
          "screens/RoomModeScreen.json", "screens/RoomSingleNumber.json",
          "screens/EnemCategoryScreen.json", "screens/QuizScreen.json",
          "screens/JourneyScreen.json", "screens/SelectPublicJourneyScreen.json",
          "screens/Tutorial.json", "prefabs/CategoryButton.json",
          "prefabs/PublicJourneyGroupButton.json", "prefabs/PublicJourneyButton.json"}) {
        SCOPED_TRACE(file);
        // The result needs a name because it owns the issues that the loop walks.
        const engine::SceneIssues issues = engine::SceneCheck::Run(file);
        // ADD_FAILURE does not stop the test, so one run reports the issues of all the files.
        for (const auto& issue : issues.GetAll()) ADD_FAILURE() << issue.ToString();
    }
    OpenHome();
    // The message after << is built only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(HomeTest, EveryObjectTheCodeLooksUpIsThere) {
    // Each value stands for one component type, resolved in the switch below: Raw is a RawImage,
    // Stack a StackerUI, Group a CanvasGroup. Screen also requires the screen to be partial.
    enum Kind { Button, TextKind, ImageKind, Raw, Scroll, Stack, Group, Screen };
    struct Case {
        std::string path;
        Kind kind;
    };
    const std::string home = "UI/Home/";
    // The prefixes build on one another, so moving a parent object in the scene means changing one
    // line here.
    const std::string page = home + "ScrollScreensHome/ScrollContent/Categories/";
    const std::string content = page + "ScrollUI/ScrollContent/";
    const std::string card = "UI/Tutorial/Cards_Panel/Card_3/";
    std::vector<Case> cases = {
        {home + "userBar/namePlayer", TextKind},
        {home + "userBar/nivelPlayer", TextKind},
        {home + "userBar/thumb", Raw},
        {home + "userBar/thumb/emblema", ImageKind},
        {home + "userBar/btProfile", Button},
        {home + "userBar/btMenu", Button},
        {home + "ScrollScreensHome", Scroll},
        {home + "bottomDots/dot (0)", ImageKind},
        {home + "bottomDots/dot (2)", ImageKind},
        {page + "ScrollUI", Scroll},
        {page + "ScrollUI/ScrollContent", Stack},
        {content + "btSponsor", Button},
        {content + "btSponsor/label", TextKind},
        {content + "btSponsor/icon", ImageKind},
        {content + "btLumeoFas", Button},
        {content + "publicJourneysList", Stack},
        {content + "btCreate", Button},
        {home + "RoomModeScreen", Screen},
        {home + "RoomModeScreen/btVERSUS", Button},
        {home + "RoomModeScreen/btSINGLE", Button},
        {home + "RoomModeScreen/btBack", Button},
        {home + "RoomModeScreen/box/title", TextKind},
        {home + "RoomModeScreen/box/icon", ImageKind},
        {home + "RoomSingleNumber", Screen},
        {home + "RoomSingleNumber/btBack", Button},
        {home + "EnemCategoryScreen", Screen},
        {home + "EnemCategoryScreen/btBack", Button},
        {"UI/Header/btLogo", Button},
        {"UI/Header/offlineMode", Group},
        {"UI/Header/offlineMode/btReconnect", Button},
        {"UI/SelectPublicJourneyScreen/title", TextKind},
        {"UI/SelectPublicJourneyScreen/btBack", Button},
        {"UI/SelectPublicJourneyScreen/Scroll", Scroll},
        {"UI/SelectPublicJourneyScreen/Scroll/ScrollContent", Stack},
        {"UI/Tutorial/TXT_PageNumber", TextKind},
        {"UI/Tutorial/btClose", Button},
        {card + "TXT_PowerName", TextKind},
        {card + "TXT_PowerDescription", TextKind},
        {card + "btPrev", Button},
        {card + "btNext", Button},
    };
    for (int n : GameStaticData::numRoundsSingleList) {
        // Taken from the game's own list of round counts: a new count there fails here until the
        // scene has its button. The count 6, for example, needs RoomSingleNumber/list/bt6.
        cases.push_back({home + "RoomSingleNumber/list/bt" + std::to_string(n), Button});
    }
    for (const char* id : {"5", "6", "7", "8"}) {
        // The button's name carries the category id, so id 5 is looked up as
        // EnemCategoryScreen/bt5.
        cases.push_back({home + "EnemCategoryScreen/bt" + id, Button});
    }
    for (int k = 1; k <= 5; ++k) {
        // Cards are numbered from 1, so the paths run from Card_1 to Card_5.
        cases.push_back(
            {"UI/Tutorial/Cards_Panel/Card_" + std::to_string(k) + "/cover", ImageKind});
    }
    for (int k = 0; k < 13; ++k) {
        // Powers are numbered from 0, unlike the cards, and all thirteen, Power_0 to Power_12, sit
        // in the panel of Card_3.
        cases.push_back({card + "Powers_Panel/Power_" + std::to_string(k), ImageKind});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::GameObject* object = engine::ScreenDriver::Find(c.path);
        // Fatal, since the switch dereferences the object: the first missing path ends the whole
        // test, and the paths after it go unreported. A wrong component is mostly a plain failure,
        // and the walk goes on.
        ASSERT_NE(object, nullptr);
        // There is no default branch: a new kind without its own case would pass on the object's
        // existence alone.
        switch (c.kind) {
            case Button:
                EXPECT_NE(object->GetComponent<ButtonUI>(), nullptr);
                break;
            case TextKind:
                EXPECT_NE(object->GetComponent<engine::Text>(), nullptr);
                break;
            case ImageKind:
                EXPECT_NE(object->GetComponent<engine::Image>(), nullptr);
                break;
            case Raw:
                EXPECT_NE(object->GetComponent<engine::RawImage>(), nullptr);
                break;
            case Scroll:
                EXPECT_NE(object->GetComponent<ScrollUI>(), nullptr);
                break;
            case Stack:
                EXPECT_NE(object->GetComponent<StackerUI>(), nullptr);
                break;
            case Group:
                EXPECT_NE(object->GetComponent<engine::CanvasGroup>(), nullptr);
                break;
            case Screen: {
                auto* screen = object->GetComponent<ScreenUI>();
                // Fatal, because the next check reads a field through this pointer.
                ASSERT_NE(screen, nullptr);
                EXPECT_TRUE(screen->isPartial);
                break;
            }
        }
    }
    // The header is a partial screen of the root, so any screen opens it by
    // name; the category steps and the sponsor screen are the home screen's.
    EXPECT_TRUE(Header::instance()->isPartial);
    // A count of 1 means that the screen is registered under that name, whether or not it is open
    // at the moment.
    EXPECT_EQ(ScreenUI::root()->screens.count(Header::SCREEN), 1u);
    for (const char* step :
         {"RoomModeScreen", "RoomSingleNumber", "EnemCategoryScreen", Home::SPONSOR_INTRO_SCREEN}) {
        // Looked up in home's own map and not the root's: a step registered elsewhere would exist
        // in the scene, yet be missing here.
        EXPECT_EQ(TheHome()->screens.count(step), 1u) << step;
    }
}

}  // namespace
}  // namespace vorn::test
