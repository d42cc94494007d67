// The tutorial deck through its real scene: the wrapped offsets, swipes
// that wrap both ways, the speed projection's bound, the item carousel and
// its arrows, leaving it, and a picture of every card.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "client/core/GameStaticData.h"
#include "client/tutorial/Tutorial.h"
#include "engine/scene/GameObject.h"
#include "engine/testing/ScreenDriver.h"
#include "engine/ui/Image.h"
#include "tests/client/home/HomeFixture.h"

namespace vorn::test {
namespace {

TEST(TutorialOffsetTest, EntriesWrapToWithinHalfTheListOnEitherSide) {
    struct Case {
        int i, c, n, expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 5, 0},   {1, 0, 5, 1}, {2, 0, 5, 2},    {3, 0, 5, -2}, {4, 0, 5, -1},
        {0, 4, 5, 1},   {1, 4, 5, 2}, {12, 0, 13, -1}, {6, 0, 13, 6}, {7, 0, 13, -6},
        {0, 12, 13, 1}, {2, 0, 4, 2}, {0, 2, 4, -2},   {0, 0, 1, 0},  {5, 9, 13, -4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tutorial::WrappedOffset(c.i, c.c, c.n), c.expected)
            << "i=" << c.i << " c=" << c.c << " n=" << c.n;
    }
}

class TutorialTest : public HomeTest {
  protected:
    void SetUp() override {
        HomeTest::SetUp();
        ScreenUI::OpenRootScreen("Tutorial");
        driver->StepSeconds(0.5);
        ASSERT_NE(Tutorial::instance(), nullptr);
        ASSERT_EQ(Deck()->cards.size(), 5u);
    }
    static Tutorial* Deck() { return Tutorial::instance(); }

    // A finger across the middle of the screen, `dx` pixels sideways over
    // `steps` frames, then a second for the deck to settle.
    void Swipe(float dx, int steps = 20) {
        driver->DragAt({360.f - dx / 2.f, 640.f}, {360.f + dx / 2.f, 640.f}, steps);
        driver->StepSeconds(1.0);
    }
    static float CardX(int index) {
        return Deck()->cards[static_cast<std::size_t>(index)]->GetAnchoredPosition().x;
    }
};

TEST_F(TutorialTest, SwipesWrapBothWaysAndTheFrontCardSettlesInTheMiddle) {
    EXPECT_EQ(TextAt("UI/Tutorial/TXT_PageNumber"), "1 / 5");
    // To the right from the first card: the last one comes in.
    Swipe(300);
    EXPECT_EQ(Deck()->currentCardShowing, 4);
    EXPECT_EQ(TextAt("UI/Tutorial/TXT_PageNumber"), "5 / 5");
    // To the left from the last card: the first one again.
    Swipe(-300);
    EXPECT_EQ(Deck()->currentCardShowing, 0);
    for (int expected : {1, 2, 3, 4, 0}) {
        Swipe(-300);
        EXPECT_EQ(Deck()->currentCardShowing, expected);
    }
    // Settled: the front card in the middle, its neighbours a card's width
    // away on either side, wrapping.
    EXPECT_NEAR(CardX(0), 0.f, 1.f);
    EXPECT_NEAR(CardX(1), Tutorial::DIST_CARDS, 1.f);
    EXPECT_NEAR(CardX(4), -Tutorial::DIST_CARDS, 1.f);
    // A tap is no swipe.
    driver->TapAt({360.f, 640.f});
    driver->StepSeconds(1.0);
    EXPECT_EQ(Deck()->currentCardShowing, 0);
}

TEST_F(TutorialTest, AFlickMovesAtMostOneCardBeyondWhereTheDragEnded) {
    struct Case {
        const char* label;
        float dx;
        int steps;
        int expected;
    };
    const std::vector<Case> cases = {
        // A short, slow drag falls back onto the same card.
        {"slow and short", -120.f, 30, 0},
        // A short flick is projected onto the next card.
        {"short flick", -120.f, 2, 1},
        // A flick that ends near the next card reaches one more at most.
        {"long flick", -700.f, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScreenUI::OpenRootScreen("Tutorial");
        driver->StepSeconds(0.5);
        ASSERT_EQ(Deck()->currentCardShowing, 0);
        Swipe(c.dx, c.steps);
        EXPECT_EQ(Deck()->currentCardShowing, c.expected);
    }
}

TEST_F(TutorialTest, TheCarouselShowsTheItemsOfTheStaticDataAndItsArrowsWorkOnTheThirdCard) {
    const std::size_t count = GameStaticData::itemsDescription.size();
    ASSERT_EQ(Deck()->powers.size(), count);
    const std::string card = "UI/Tutorial/Cards_Panel/Card_3/";
    auto drawn = [] {
        int n = 0;
        for (const auto& icon : Deck()->powers) n += icon->GetGameObject()->IsActiveSelf();
        return n;
    };
    // The current item and two on each side.
    EXPECT_EQ(drawn(), 5);
    const auto& first = GameStaticData::itemsDescription.entry(0);
    EXPECT_EQ(TextAt(card + "TXT_PowerName"), first.first);
    EXPECT_EQ(TextAt(card + "TXT_PowerDescription"), first.second);

    // Away from the third card the arrows do nothing.
    Deck()->GoToNextPower(-1);
    EXPECT_EQ(Deck()->currentPowerIndex, 0);

    Swipe(-300);
    Swipe(-300);
    ASSERT_EQ(Deck()->currentCardShowing, Tutorial::POWERS_CARD);
    Tap(card + "btNext");
    driver->StepSeconds(1.0);
    EXPECT_EQ(Deck()->currentPowerIndex, 1);
    const auto& second = GameStaticData::itemsDescription.entry(1);
    EXPECT_EQ(TextAt(card + "TXT_PowerName"), second.first);
    EXPECT_EQ(TextAt(card + "TXT_PowerDescription"), second.second);
    // Back past the first item wraps to the last.
    Tap(card + "btPrev");
    Tap(card + "btPrev");
    driver->StepSeconds(1.0);
    EXPECT_EQ(Deck()->currentPowerIndex, static_cast<int>(count) - 1);
    EXPECT_EQ(TextAt(card + "TXT_PowerName"),
              GameStaticData::itemsDescription.entry(count - 1).first);
    EXPECT_EQ(drawn(), 5);
    // Each icon shows its item's picture.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& name = GameStaticData::itemsDescription.entry(i).first;
        auto* image = Deck()->powers[i]->GetGameObject()->GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetSprite(), GameStaticData::itemsSprites().at(name)) << name;
    }
}

TEST_F(TutorialTest, ClosingGoesToTheMenuOrHomeWithoutIt) {
    // No menu in this tree: the player is not left on the deck.
    Tap("UI/Tutorial/btClose");
    EXPECT_EQ(CurrentName(), "Home");
    EXPECT_TRUE(AnyContains(warnings, "Tutorial: no menu"));
    ScreenUI::OpenRootScreen("Tutorial");
    driver->StepSeconds(0.5);
    Deck()->BackMethod();
    EXPECT_EQ(CurrentName(), "Home");
}

TEST_F(TutorialTest, EveryCardAndTheCarouselDraw) {
    for (int k = 0; k < 5; ++k) {
        const engine::PixelBuffer shot = Shot("tutorial_card_" + std::to_string(k + 1));
        // The front card is white in the middle, its neighbours darkened.
        const engine::Rgba8 front = At(shot, 360, 300);
        EXPECT_GT(front.r + front.g + front.b, 3 * 220) << k;
        Swipe(-300);
    }
    Swipe(-300);
    Swipe(-300);
    Tap("UI/Tutorial/Cards_Panel/Card_3/btNext");
    Tap("UI/Tutorial/Cards_Panel/Card_3/btNext");
    driver->StepSeconds(1.0);
    const engine::PixelBuffer carousel = Shot("tutorial_carousel");
    EXPECT_EQ(TextAt("UI/Tutorial/Cards_Panel/Card_3/TXT_PowerName"),
              GameStaticData::itemsDescription.entry(2).first);
    // The current item's icon in the middle of the card, drawn in full.
    const auto icon =
        engine::ScreenDriver::GetWorldRect("UI/Tutorial/Cards_Panel/Card_3/Powers_Panel/Power_2");
    ASSERT_TRUE(icon);
    EXPECT_NEAR(icon->x + icon->width / 2, 360.f, 1.f);
    const engine::Rgba8 middle =
        At(carousel, 360, 1279 - static_cast<int>(icon->y + icon->height * 0.25f));
    EXPECT_LT(middle.r + middle.g + middle.b, 3 * 200);
}

}  // namespace
}  // namespace vorn::test
