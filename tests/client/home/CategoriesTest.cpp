// The categories page through its real scene: the grid from the catalogue
// (order, layout, names, a catalogue that lacks entries), the sponsor
// button, the public journey groups, and the stack of steps that the back
// buttons, the lobby and the match go through.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/core/Global.h"
#include "client/core/Msg.h"
#include "client/home/Categories.h"
#include "client/home/Home.h"
#include "client/home/PlayEntries.h"
#include "client/match/Game.h"
#include "client/match/Room.h"
#include "client/net/Server.h"
#include "client/rooms/Lobby.h"
#include "client/rooms/RoomOffline.h"
#include "client/rooms/RoomOnline.h"
#include "client/ui/ScrollUI.h"
#include "client/ui/StackerUI.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "tests/client/home/HomeFixture.h"

namespace vorn::test {
namespace {

// Path of the page's scrolled content. It ends in a slash so that object names can be appended,
// and a path that starts with it marks something that may need scrolling into view before a tap.
const std::string kContent =
    "UI/Home/ScrollScreensHome/ScrollContent/Categories/ScrollUI/ScrollContent/";

// Names come in child order, so one comparison checks both which tiles exist and their sequence. A
// missing area gives a single entry holding the path, which then shows up in the failed comparison
// instead of looking like an empty area.
std::vector<std::string> ChildNames(const std::string& path) {
    std::vector<std::string> names;
    engine::GameObject* area = engine::ScreenDriver::Find(path);
    if (!area) return {"(no " + path + ")"};
    for (engine::GameObject* child : area->GetChildren()) names.push_back(child->GetName());
    return names;
}

// A missing object gives -1, so it cannot be mistaken for an area that is there but has collapsed
// to zero.
float Height(const std::string& path) {
    engine::GameObject* object = engine::ScreenDriver::Find(path);
    return object ? object->GetTransform()->GetRect().height : -1.f;
}

// Adds to the home fixture what these tests ask again and again: which category is selected, which
// step is open and which steps wait on the stack. The three are read separately because they
// change separately: closing a step, for one, keeps the selection.
class CategoriesTest : public HomeTest {
  protected:
    static std::string Selected() { return Categories::selectedCategory()["id"].Str(); }
    static std::vector<std::string> Stack() { return Categories::backScreenCategoryStack(); }
    // Returns the first open step in the order listed, or "none". If two were open at once only
    // the earlier one would be reported, so the result says which step is open, not that the
    // others are closed.
    static std::string OpenStep() {
        for (const char* step : {Categories::ROOM_MODE_SCREEN, Categories::ROOM_SINGLE_NUMBER,
                                 Categories::ENEM_SCREEN}) {
            if (StepOpen(step)) return step;
        }
        return "none";
    }
    // `id` is the catalogue's key, or "enem" for the tile that leads to the Enem areas. The caller
    // has to say which of the two areas holds the tile, as the path differs.
    void TapTile(const std::string& id, bool upper) {
        const std::string path =
            kContent + (upper ? "areaCategories/btCategory_" : "areaCategoriesBottom/btCategory_") +
            id;
        Reveal(path);
        Tap(path);
    }
    // Scrolls the page, as a finger would, until the object is in view.
    void Reveal(const std::string& path) {
        auto* view = engine::ScreenDriver::Find(
                         "UI/Home/ScrollScreensHome/ScrollContent/Categories/ScrollUI")
                         ->GetComponent<ScrollUI>();
        const auto object = engine::ScreenDriver::GetWorldRect(path);
        const auto frame = engine::ScreenDriver::GetWorldRect(*view->GetGameObject());
        // A fatal assertion in a helper leaves only the helper: the test goes on to its tap, which
        // then reports a failure of its own.
        ASSERT_TRUE(object) << path;
        // World y grows upwards, so a smaller y than the frame's means the object sticks out
        // below, and a larger scroll value brings it up. With the object at 100 and the frame at
        // 160 the scroll grows by 60 + 10 = 70, the 10 being a margin. The other branch does the
        // reverse at the top edge.
        if (object->y < frame.y) {
            view->SetScroll(view->scrollValue + (frame.y - object->y) + 10.f);
        } else if (object->y + object->height > frame.y + frame.height) {
            view->SetScroll(view->scrollValue -
                            (object->y + object->height - frame.y - frame.height) - 10.f);
        }
        // One frame runs with the new scroll value before the caller taps, so the tap does not
        // rely on positions from before the scroll.
        driver->StepFrames(1);
    }
};

TEST_F(CategoriesTest, TheGridFollowsItsOrderTwoTilesARow) {
    OpenHome();
    EXPECT_EQ(
        ChildNames(kContent + "areaCategories"),
        (std::vector<std::string>{"btCategory_4", "btCategory_1", "btCategory_3", "btCategory_2"}));
    EXPECT_EQ(ChildNames(kContent + "areaCategoriesBottom"),
              (std::vector<std::string>{"btCategory_14", "btCategory_9", "btCategory_12",
                                        "btCategory_enem", "btCategory_13", "btCategory_10"}));
    // Left column anchored at its right edge, right column at its left edge,
    // rows one tile (and a gap) apart.
    const float h = Height(kContent + "areaCategories/btCategory_4");
    struct Case {
        std::string id;
        bool upper;
        float pivotX, x, y;
    };
    // Tiles fill the rows left to right, so a tile's place in its area gives its offset: "3" is
    // third of the upper four, hence left column, second row, y = -(h + 2). "13" is fifth of the
    // lower six, hence left column, third row, y = -2 * (h + 2).
    const std::vector<Case> cases = {
        {"4", true, 1.f, -1.f, 0.f},
        {"1", true, 0.f, 1.f, 0.f},
        {"3", true, 1.f, -1.f, -(h + 2.f)},
        {"2", true, 0.f, 1.f, -(h + 2.f)},
        {"13", false, 1.f, -1.f, -2 * (h + 2)},
        {"10", false, 0.f, 1.f, -2 * (h + 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine::RectTransform* rect =
            engine::ScreenDriver::Find(kContent +
                                       (c.upper ? "areaCategories/" : "areaCategoriesBottom/") +
                                       "btCategory_" + c.id)
                ->GetTransform();
        EXPECT_FLOAT_EQ(rect->GetPivot().x, c.pivotX);
        EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().x, c.x);
        EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().y, c.y);
        // 357 units: with the offset of 1 from the middle, a tile ends 358 from the centre line,
        // which leaves 2 free at the outer edge of a 720 wide page.
        EXPECT_FLOAT_EQ(rect->GetRect().width, 720.f * 0.5f - 3.f);
    }
    // Names in capitals, accents too; the ribbon on "Atualidades" only.
    EXPECT_EQ(TextAt(kContent + "areaCategories/btCategory_4/label"), "EDUCAÇÃO E CULTURA");
    EXPECT_EQ(TextAt(kContent + "areaCategoriesBottom/btCategory_enem/label"), "ENEM");
    EXPECT_TRUE(
        engine::ScreenDriver::Find(kContent + "areaCategories/btCategory_1/faixa")->IsActiveSelf());
    EXPECT_FALSE(
        engine::ScreenDriver::Find(kContent + "areaCategories/btCategory_4/faixa")->IsActiveSelf());
    // Without a sponsor the upper area gives back the stack's spacing.
    const float spacing = engine::ScreenDriver::Find(
                              "UI/Home/ScrollScreensHome/ScrollContent/Categories/ScrollUI/"
                              "ScrollContent")
                              ->GetComponent<StackerUI>()
                              ->spacing;
    EXPECT_GT(spacing, 0.f);
    // Four tiles make two rows and six make three, each row counting its gap. With h = 100 and a
    // spacing of 16 the upper area would be 102 * 2 - 16 = 188 high and the lower one 102 * 3 =
    // 306.
    EXPECT_FLOAT_EQ(Height(kContent + "areaCategories"), (h + 2.f) * 2.f - spacing);
    EXPECT_FLOAT_EQ(Height(kContent + "areaCategoriesBottom"), (h + 2.f) * 3.f);

    // No public journey group: no title over an empty list.
    EXPECT_FALSE(engine::ScreenDriver::Find(kContent + "publicJourneysTitle")->IsActiveSelf());

    // The organisation's own category, named from the catalogue.
    EXPECT_EQ(TextAt(kContent + "btLumeoFas/label"), "LUMEO FÃS");
    Reveal(kContent + "btLumeoFas");
    Tap(kContent + "btLumeoFas");
    EXPECT_EQ(OpenStep(), Categories::ROOM_MODE_SCREEN);
    EXPECT_EQ(Selected(), "11");
}

TEST_F(CategoriesTest, ACatalogueWithoutAnEntryLeavesItsTileOutAndNeverSelectsNothing) {
    JSON categories = JSON::Parse(GameStaticData::defaultCategoriesJSONstring);
    JSON trimmed = JSON::Dict();
    // The three ids left out are each reached in a different way: "14" by a grid tile, "11" by the
    // organisation's button and "5" by a button of the Enem step.
    for (const auto& [id, record] : *categories.AsMap()) {
        if (id != "14" && id != "11" && id != "5") trimmed.Set(id, record);
    }
    // The fixture has already loaded the full catalogue, so the trimmed one must replace it before
    // OpenHome fills the grid.
    Server::SetCategories(trimmed);
    OpenHome();
    EXPECT_EQ(ChildNames(kContent + "areaCategoriesBottom"),
              (std::vector<std::string>{"btCategory_9", "btCategory_12", "btCategory_enem",
                                        "btCategory_13", "btCategory_10"}));
    EXPECT_TRUE(AnyContains(warnings, "no category 14"));
    const float h = Height(kContent + "areaCategories/btCategory_4");
    // Five tiles still need three rows, the last one half empty, so the height is the same as with
    // all six.
    EXPECT_FLOAT_EQ(Height(kContent + "areaCategoriesBottom"), (h + 2.f) * 3.f);
    // The organisation's button goes with its category.
    EXPECT_FALSE(engine::ScreenDriver::Find(kContent + "btLumeoFas")->IsActiveSelf());
    // Every tile left opens the mode choice of its own category.
    for (const std::string id : {"9", "12", "13", "10"}) {
        // Each pass goes back at its end, so the next tile is tapped with no step open over the
        // grid.
        TapTile(id, false);
        EXPECT_EQ(OpenStep(), Categories::ROOM_MODE_SCREEN) << id;
        EXPECT_EQ(Selected(), id);
        Tap("UI/Home/RoomModeScreen/btBack");
    }
    // An Enem area the catalogue lacks keeps the last choice.
    TapTile("enem", false);
    Tap("UI/Home/EnemCategoryScreen/bt5");
    EXPECT_EQ(OpenStep(), Categories::ENEM_SCREEN);
    // "10" is what the last pass of the loop above selected. The refused area neither changes that
    // choice nor moves on from the Enem step, so nothing is put on the stack either.
    EXPECT_EQ(Selected(), "10");
    EXPECT_TRUE(Stack().empty());
}

TEST_F(CategoriesTest, TheSponsorButtonShowsARunningSponsorOnly) {
    const std::int64_t now = Global::GetJsTime();
    struct Case {
        const char* label;
        JSON sponsor;
        bool shown;
    };
    // Only the end time, the type and the category vary between cases. Times are in milliseconds,
    // like `now`: 86400000 ahead is one day, 1000 back is one second ago.
    auto sponsor = [](std::int64_t end, const char* type, const char* category) {
        return JSON::Rec({{"name", "Patrocinador"},
                          {"color", "ff8a3d"},
                          {"type", type},
                          {"categoryId", category},
                          {"pin", "ABC123"},
                          {"dateEnd", end},
                          {"thumbnail", ""}});
    };
    const std::vector<Case> cases = {
        {"running", sponsor(now + 86400000, "category", "2"), true},
        {"expired", sponsor(now - 1000, "category", "2"), false},
        // A public journey sponsor whose journey the catalogue lacks.
        {"journey missing", sponsor(now + 86400000, "publicJourney", "2"), false},
    };
    // The loop sets `withSponsor` once, in the running case. `without` is set by both hidden cases
    // and keeps the height of the last.
    float withSponsor = 0.f, without = 0.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Server::SetSponsors(JSON::List({c.sponsor}));
        OpenHome();
        EXPECT_EQ(engine::ScreenDriver::Find(kContent + "btSponsor")->IsActiveSelf(), c.shown);
        (c.shown ? withSponsor : without) = Height(kContent + "areaCategories");
    }
    // The upper area shrinks by the stack's spacing when the button is gone.
    EXPECT_FLOAT_EQ(withSponsor - without, 16.f);

    // The loop ended on a sponsor that is not shown, so a running one is put back and the page
    // filled again before its button can be tapped.
    Server::SetSponsors(JSON::List({sponsor(now + 86400000, "category", "2")}));
    OpenHome();
    EXPECT_EQ(TextAt(kContent + "btSponsor/label"), "Patrocinador");
    Reveal(kContent + "btSponsor");
    Tap(kContent + "btSponsor");
    EXPECT_EQ(OpenStep(), Categories::ROOM_MODE_SCREEN);
    EXPECT_EQ(Selected(), "2");
    Tap("UI/Home/RoomModeScreen/btBack");

    // A category the catalogue has not loaded.
    Categories::instance()->BtSponsor(sponsor(now + 86400000, "category", "99"));
    driver->StepSeconds(0.5);
    EXPECT_TRUE(Msg::IsOpen());
    EXPECT_EQ(TextAt("UI/Msg/boxMsg/textMsg"), "Categoria não carregada!");
    // The unknown category gives the message in place of a step: no mode choice may open behind
    // it.
    EXPECT_EQ(OpenStep(), "none");
}

TEST_F(CategoriesTest, PublicJourneyGroupsWithoutAColourAreLeftOutAndOpenTheirList) {
    // The groups differ in what they lack: the first has a colour and two items of different
    // types, the second an empty colour and no items.
    Server::SetPublicJourneys(JSON::List(
        {JSON::Rec(
             {{"title", "Trilha do Cerrado"},
              {"color", "4cc46a"},
              {"thumbnail", ""},
              {"items",
               JSON::List(
                   {JSON::Rec({{"name", "Cerrado vivo"}, {"pin", "JOR111"}, {"type", "journey"}}),
                    JSON::Rec(
                        {{"name", "Quiz das plantas"}, {"pin", "QUI222"}, {"type", "quiz"}})})}}),
         JSON::Rec(
             {{"title", "Sem cor"}, {"color", ""}, {"thumbnail", ""}, {"items", JSON::List()}})}));
    OpenHome();
    EXPECT_EQ(ChildNames(kContent + "publicJourneysList"),
              (std::vector<std::string>{"btPublicJourneyGroup_0"}));
    EXPECT_EQ(TextAt(kContent + "publicJourneysList/btPublicJourneyGroup_0/label"),
              "Trilha do Cerrado");
    EXPECT_TRUE(engine::ScreenDriver::Find(kContent + "publicJourneysTitle")->IsActiveSelf());

    std::vector<std::string> entered;
    // The item's type picks the callback and its pin is the argument. Both callbacks hold
    // `entered` by reference, so they must be dropped before the test ends; the Reset further down
    // does that.
    PlayEntries::Link(
        {.enterQuiz = [&](const std::string& pin) { entered.push_back("quiz " + pin); },
         .enterJourney = [&](const std::string& pin) { entered.push_back("journey " + pin); }});
    Reveal(kContent + "publicJourneysList/btPublicJourneyGroup_0");
    Tap(kContent + "publicJourneysList/btPublicJourneyGroup_0");
    EXPECT_EQ(CurrentName(), Home::PUBLIC_JOURNEY_SCREEN);
    const std::string list = "UI/SelectPublicJourneyScreen/Scroll/ScrollContent/";
    EXPECT_EQ(TextAt("UI/SelectPublicJourneyScreen/title"), "Trilha do Cerrado");
    EXPECT_EQ(TextAt(list + "btPublicJourney_1/pjName"), "Quiz das plantas");
    Tap(list + "btPublicJourney_0");
    Tap(list + "btPublicJourney_1");
    EXPECT_EQ(entered, (std::vector<std::string>{"journey JOR111", "quiz QUI222"}));
    Shot("home_public_journey_list");

    // Until the journey screens link their entries, the player is told.
    PlayEntries::Reset();
    // The same tap that entered JOR111 above now has no linked callback to reach, so the message
    // opens. It is closed before the list's own back button is used.
    Tap(list + "btPublicJourney_0");
    driver->StepSeconds(0.5);
    EXPECT_TRUE(Msg::IsOpen());
    EXPECT_EQ(TextAt("UI/Msg/boxMsg/textMsg"), PlayEntries::NOT_AVAILABLE);
    Tap("UI/Msg/boxMsg/btYes");
    Tap("UI/SelectPublicJourneyScreen/btBack");
    EXPECT_EQ(CurrentName(), "Home");

    // Offline, the list does not open.
    Server::SetToken("sessao");
    Server::SetOfflineMode(true);
    // Called directly rather than through the group's button, so the check for offline mode is met
    // in the opening of the list itself.
    Home::OpenSelectPublicJourney(Server::publicJourneys()[0]);
    EXPECT_EQ(CurrentName(), "Home");
}

TEST_F(CategoriesTest, TheBackButtonsRetraceTheSteps) {
    struct Case {
        const char* label;
        // Taps from home; then the step each back reaches, ending on none.
        std::vector<std::string> taps;
        // One entry for each back, naming the step open after it. The longest case opens three
        // steps (Enem, mode choice, number of questions), so it takes three backs: mode choice,
        // Enem, none.
        std::vector<std::string> backs;
        std::string category;
    };
    const std::string mode = "UI/Home/RoomModeScreen/";
    const std::vector<Case> cases = {
        {"mode choice", {kContent + "areaCategories/btCategory_3"}, {"none"}, "3"},
        {"number of questions",
         {kContent + "areaCategories/btCategory_3", mode + "btSINGLE"},
         {Categories::ROOM_MODE_SCREEN, "none"},
         "3"},
        {"an Enem area",
         {kContent + "areaCategoriesBottom/btCategory_enem", "UI/Home/EnemCategoryScreen/bt6"},
         {Categories::ENEM_SCREEN, "none"},
         "6"},
        {"an Enem area's number of questions",
         {kContent + "areaCategoriesBottom/btCategory_enem", "UI/Home/EnemCategoryScreen/bt8",
          mode + "btSINGLE"},
         {Categories::ROOM_MODE_SCREEN, Categories::ENEM_SCREEN, "none"},
         "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        OpenHome();
        for (const std::string& path : c.taps) {
            // True when the path starts with kContent. Only those objects lie in the scrolled
            // page; the buttons of the steps are outside it and are tapped where they stand.
            if (path.rfind(kContent, 0) == 0) Reveal(path);
            Tap(path);
        }
        EXPECT_EQ(Selected(), c.category);
        for (const std::string& expected : c.backs) {
            // The open step's own back button, or the device's key.
            if (OpenStep() == Categories::ROOM_SINGLE_NUMBER) {
                Tap("UI/Home/RoomSingleNumber/btBack");
            } else {
                TheHome()->BackMethod();
                driver->StepSeconds(0.3);
            }
            EXPECT_EQ(OpenStep(), expected);
            // Going back closes steps but must not undo the choice, so the category stays the same
            // through every back, the last one included.
            EXPECT_EQ(Selected(), c.category);
        }
        // Each step forward left one entry and each back took one, so after the last back nothing
        // may remain.
        EXPECT_TRUE(Stack().empty());
        EXPECT_EQ(CurrentName(), "Home");
    }
}

TEST_F(CategoriesTest, AGridTapStartsANewPathAndAMatchEmptiesTheStack) {
    OpenHome();
    // Steps left from a path that ended elsewhere (a match that could not
    // start) are not met again.
    Categories::PushScreenCategory(Categories::STEP_OPEN_CATEGORY);
    Categories::PushScreenCategory(Categories::STEP_NUM_ROUNDS);
    // The tap has to drop the two steps pushed above. Were they kept, the back that follows could
    // open one of them instead of ending on none.
    TapTile("4", true);
    TheHome()->BackMethod();
    driver->StepSeconds(0.3);
    EXPECT_EQ(OpenStep(), "none");

    Categories::PushScreenCategory(Categories::STEP_ENEM);
    Categories::PushScreenCategory(Categories::STEP_OPEN_CATEGORY);
    // No match is played here: the call by which a match empties the stack is made by itself, on
    // two fresh entries.
    Game::ClearCategorySteps();
    EXPECT_TRUE(Stack().empty());
}

TEST_F(CategoriesTest, VersusAsksForARoomAndTheLobbyReturnsToTheModeChoice) {
    Room::Init();
    RoomOnline* room = RoomOnline::Get();
    ASSERT_NE(room, nullptr);
    OpenHome();
    TapTile("2", true);

    // Without the real-time channel.
    ASSERT_EQ(room->status, RoomStatus::OFF_DISCONNECTED);
    Tap("UI/Home/RoomModeScreen/btVERSUS");
    driver->StepSeconds(0.5);
    EXPECT_TRUE(Msg::IsOpen());
    EXPECT_EQ(TextAt("UI/Msg/boxMsg/titleMsg"), "Falha de conexão");
    // The step is put on the stack only when a room is really being entered. A refused try must
    // leave none, or a later back would find a step that was never left.
    EXPECT_TRUE(Stack().empty());
    Tap("UI/Msg/boxMsg/btYes");
    driver->StepSeconds(0.5);

    // Signed in to the channel: a room of the chosen category.
    room->status = RoomStatus::OFF;
    Tap("UI/Home/RoomModeScreen/btVERSUS");
    EXPECT_EQ(room->status, RoomStatus::TRYING_LOBBY);
    EXPECT_EQ(room->category["id"].Str(), "2");
    // The mode choice is remembered while the room is being entered; this single entry is what the
    // way back from the lobby uses up further down.
    EXPECT_EQ(Stack(), (std::vector<std::string>{Categories::STEP_OPEN_CATEGORY}));
    // Asking again while the room is being entered does nothing.
    EXPECT_FALSE(Categories::instance()->ModeVersus());
    EXPECT_EQ(Stack().size(), 1u);

    // Plays the part of the server's answer: with the room in TRYING_LOBBY, this is what brings up
    // the lobby, here with an empty list of users.
    room->LobbyInfo(JSON::Rec({{"users", JSON::List()}}));
    driver->StepSeconds(0.5);
    EXPECT_EQ(CurrentName(), "Lobby");
    Lobby::instance()->BtBack();
    driver->StepSeconds(0.5);
    EXPECT_EQ(room->status, RoomStatus::OFF);
    EXPECT_EQ(CurrentName(), "Home");
    // Leaving the lobby takes the remembered step off the stack and opens it again, with category
    // "2" still chosen and the stack empty.
    EXPECT_EQ(OpenStep(), Categories::ROOM_MODE_SCREEN);
    EXPECT_EQ(Selected(), "2");
    EXPECT_TRUE(Stack().empty());
}

TEST_F(CategoriesTest, TheLobbysSinglePlayerButtonAsksTheCountForTheLobbysCategory) {
    Room::Init();
    RoomOnline* room = RoomOnline::Get();
    OpenHome();
    // Category "3" is chosen and left first, so that the old choice and the room's category
    // differ. If the lobby's button used the page's last choice, the count would be asked for "3"
    // and not for "9".
    TapTile("3", true);
    Tap("UI/Home/RoomModeScreen/btBack");
    // An accepted invitation takes the player into another category's room.
    room->status = RoomStatus::OFF;
    room->EnterRoom(9, "convite");
    room->LobbyInfo(JSON::Rec({{"users", JSON::List()}}));
    driver->StepSeconds(0.5);
    ASSERT_EQ(CurrentName(), "Lobby");
    Lobby::instance()->BtSingle();
    driver->StepSeconds(0.5);
    EXPECT_EQ(CurrentName(), "Home");
    EXPECT_EQ(OpenStep(), Categories::ROOM_SINGLE_NUMBER);
    EXPECT_EQ(Selected(), "9");
    EXPECT_EQ(TextAt("UI/Home/RoomSingleNumber/box/title"), "Esportes");
}

TEST_F(CategoriesTest, EachCountStartsTheOfflineRoomWithThatCount) {
    Room::Init();
    RoomOffline* room = Room::offlineRoom();
    ASSERT_NE(room, nullptr);
    // No question bank here: the room says so, after taking the count.
    Server::SetQuestionStatus(Server::QuestionStatus::LOADING);
    OpenHome();
    for (int n : GameStaticData::numRoundsSingleList) {
        SCOPED_TRACE(n);
        TapTile("1", true);
        Tap("UI/Home/RoomModeScreen/btSINGLE");
        Tap("UI/Home/RoomSingleNumber/list/bt" + std::to_string(n));
        // Checked before time is given for the message to open: the count must be stored even
        // though the start is then refused.
        EXPECT_EQ(room->numRounds, n);
        driver->StepSeconds(0.5);
        EXPECT_TRUE(Msg::IsOpen());
        // The message has to be closed and home be current again before the next pass can tap its
        // tile.
        Tap("UI/Msg/boxMsg/btYes");
        driver->StepSeconds(0.5);
        EXPECT_EQ(CurrentName(), "Home");
    }
}

}  // namespace
}  // namespace vorn::test
