// The home screen drawn offscreen, each page and each category step, into
// build/shots/home for a look; a few pixels say each picture is the right
// one.

#include <gtest/gtest.h>

#include <string>

#include "client/core/GameStaticData.h"
#include "client/home/Categories.h"
#include "client/home/Home.h"
#include "client/net/Server.h"
#include "client/ui/ScrollUI.h"
#include "engine/testing/ScreenDriver.h"
#include "tests/client/home/HomeFixture.h"

namespace vorn::test {
namespace {

// The colour of a category as the static data has it, in bytes.
engine::Rgba8 CategoryColour(const char* id) {
    const engine::Color c = GameStaticData::categoryColors().at(id);
    auto byte = [](float v) { return static_cast<std::uint8_t>(v * 255.f + 0.5f); };
    return {byte(c.r), byte(c.g), byte(c.b), 255};
}

bool Near(engine::Rgba8 a, engine::Rgba8 b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// A pixel inside an object's rectangle, `dx` from its left edge, half way up.
engine::Rgba8 Inside(const engine::PixelBuffer& pixels, const std::string& path, float dx = 14) {
    const auto rect = engine::ScreenDriver::GetWorldRect(path);
    EXPECT_TRUE(rect) << path;
    if (!rect) return {};
    return pixels.GetPixel(static_cast<int>(rect->x + dx),
                           pixels.GetHeight() - 1 - static_cast<int>(rect->y + rect->height / 2));
}

TEST_F(HomeTest, EachPageAndEachCategoryStepDraws) {
    OpenHome();
    const std::string grid =
        "UI/Home/ScrollScreensHome/ScrollContent/Categories/ScrollUI/"
        "ScrollContent/";
    const engine::PixelBuffer categories = Shot("home_categories");
    // Header white, the primary user bar, and the grid's first tile in the
    // colour of category "4".
    EXPECT_GT(At(categories, 360, 10).r, 240);
    EXPECT_TRUE(Near(At(categories, 700, 180), {91, 98, 255, 255}));
    EXPECT_TRUE(
        Near(Inside(categories, grid + "areaCategories/btCategory_4", 20), CategoryColour("4")));
    EXPECT_TRUE(Near(Inside(categories, grid + "areaCategoriesBottom/btCategory_enem", 20),
                     CategoryColour("enem")));

    for (int page : {1, 2}) {
        TheHome()->btSetPage(page);
        driver->StepSeconds(1.0);
        const engine::PixelBuffer shot = Shot(page == 1 ? "home_quizzes" : "home_journeys");
        // The current page's dot in full colour, the others faded.
        const std::string dot = "UI/Home/bottomDots/dot (" + std::to_string(page) + ")";
        const engine::Rgba8 current = Inside(shot, dot, 11);
        const engine::Rgba8 other = Inside(shot, "UI/Home/bottomDots/dot (0)", 8);
        EXPECT_LT(current.r, other.r);
    }
    TheHome()->btSetPage(0);
    driver->StepSeconds(1.0);

    Categories::instance()->OpenCategory(Server::categories()["3"]);
    driver->StepSeconds(0.5);
    const engine::PixelBuffer mode = Shot("home_mode_choice");
    EXPECT_TRUE(Near(Inside(mode, "UI/Home/RoomModeScreen/btVERSUS"), {91, 98, 255, 255}));
    EXPECT_TRUE(Near(Inside(mode, "UI/Home/RoomModeScreen/btSINGLE"), {234, 55, 129, 255}));
    // The page under the veil is darker than without it.
    EXPECT_LT(At(mode, 20, 290).r, At(categories, 20, 290).r - 60);

    Tap("UI/Home/RoomModeScreen/btSINGLE");
    const engine::PixelBuffer count = Shot("home_question_count");
    for (int n : GameStaticData::numRoundsSingleList) {
        EXPECT_TRUE(Near(Inside(count, "UI/Home/RoomSingleNumber/list/bt" + std::to_string(n)),
                         {234, 55, 129, 255}))
            << n;
    }
    Tap("UI/Home/RoomSingleNumber/btBack");
    Tap("UI/Home/RoomModeScreen/btBack");

    // The bottom of the page: the rest of the grid, the organisation's
    // category, a public journey group and the authoring button.
    Server::SetPublicJourneys(JSON::List({JSON::Rec({{"title", "Trilha do Cerrado"},
                                                     {"color", "4cc46a"},
                                                     {"thumbnail", ""},
                                                     {"items", JSON::List()}})}));
    Categories::FillCategoriesList();
    driver->StepFrames(2);
    auto* list =
        engine::ScreenDriver::Find("UI/Home/ScrollScreensHome/ScrollContent/Categories/ScrollUI")
            ->GetComponent<ScrollUI>();
    list->SetScrollNormalized(1.f);
    driver->StepFrames(1);
    const engine::PixelBuffer bottom = Shot("home_categories_bottom");
    EXPECT_TRUE(Near(Inside(bottom, grid + "btLumeoFas", 8), CategoryColour("11")));
    EXPECT_TRUE(Near(Inside(bottom, grid + "publicJourneysList/btPublicJourneyGroup_0", 8),
                     {76, 196, 106, 255}));
    list->SetScroll(0.f);
    driver->StepFrames(1);

    Tap(grid + "areaCategoriesBottom/btCategory_enem");
    const engine::PixelBuffer enem = Shot("home_enem");
    EXPECT_GT(Inside(enem, "UI/Home/EnemCategoryScreen/bt5").r, 220);
}

}  // namespace
}  // namespace vorn::test
