// The game-wide ranking through its real scene against the in-process
// server: the bar of categories, the user's own place above the list, a
// category switch, a list longer than the rows of the scene, and what is
// drawn.

#include <gtest/gtest.h>

#include <string>

#include "client/social/Ranking.h"
#include "client/ui/ScrollUI.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/Image.h"
#include "tests/client/social/SocialFixture.h"

namespace vorn::test {
namespace {

constexpr const char* kArea = "UI/Ranking/Scroll/ScrollContent/areaRank/";

std::string Row(int i) {
    return std::string(kArea) + "itemRank (" + std::to_string(i) + ")";
}
std::string Me() {
    return std::string(kArea) + "itemRankMe";
}
std::string Bar(const std::string& id) {
    return "UI/Ranking/topBar/Scroll/ScrollContent/cat " + id;
}

class RankingScreenTest : public SocialFixture {
  protected:
    // Players with scores in category 3 and the totals, Ana (the client) in
    // between; `more` extra players below them all.
    void Standings(int more = 0) {
        const std::string ana = Server::token();
        for (auto [name, points] : {std::pair{"Bia", 900}, std::pair{"Caio", 400}}) {
            Become(NewAccount(std::string(name) + "@example.com", name));
            Earn(3, points);
        }
        for (int i = 0; i < more; ++i) {
            const std::string name = "Jogador " + std::to_string(i + 1);
            Become(NewAccount("j" + std::to_string(i) + "@example.com", name));
            Earn(3, 100 - i);
        }
        Server::SetToken(ana);
        Server::SetUser(anaUser);
        Earn(3, 600);
    }

    void SetUp() override {
        SocialFixture::SetUp();
        anaUser = Server::user().Clone();
    }

    JSON anaUser = JSON::Null();
};

TEST_F(RankingScreenTest, ShowsTheCategoryZeroWithTheOwnPlaceAboveTheList) {
    Standings();
    Ranking::Open();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(IsCurrent("Ranking"));
    EXPECT_EQ(Ranking::currentCatId(), "0");
    EXPECT_EQ(TextOf("UI/Ranking/Scroll/ScrollContent/title"), "Geral");

    // Bia 900, Ana 600, Caio 400: numbered by their place in the list.
    ASSERT_TRUE(Active(Me()));
    EXPECT_EQ(TextOf(Me() + "/pos"), "2º");
    EXPECT_EQ(TextOf(Me() + "/score"), "600");
    EXPECT_EQ(TextOf(Me() + "/name"), "Ana");
    for (auto [i, name, score] :
         {std::tuple{1, "Bia", "900"}, std::tuple{2, "Ana", "600"}, std::tuple{3, "Caio", "400"}}) {
        EXPECT_TRUE(Active(Row(i))) << i;
        EXPECT_EQ(TextOf(Row(i) + "/pos"), std::to_string(i) + "º");
        EXPECT_EQ(TextOf(Row(i) + "/name"), name);
        EXPECT_EQ(TextOf(Row(i) + "/score"), score);
    }
    EXPECT_FALSE(Active(Row(4))) << "rows past the list are hidden";

    // Every bar button but the selected one is dimmed.
    auto over = [](const std::string& id) {
        auto* image = Find(Bar(id) + "/over")->GetComponent<engine::Image>();
        return image->IsEnabled();
    };
    EXPECT_FALSE(over("0"));
    EXPECT_TRUE(over("3"));

    const engine::PixelBuffer pixels = Shot("ranking_own_place");
    // The own place is a tinted card above the white rows, on the colour of
    // the category.
    const engine::Rgba8 own = At(pixels, Me(), 0, 30);
    EXPECT_GT(own.r, 240);
    EXPECT_LT(own.b, 190);
    const engine::Rgba8 row = At(pixels, Row(1), 0, 30);
    EXPECT_GT((row.r + row.g + row.b) / 3, 240);
}

TEST_F(RankingScreenTest, SwitchingCategoriesAsksOnceAndReopeningStartsAtZero) {
    Standings();
    Ranking::Open();
    ASSERT_TRUE(Settle());
    const auto before = Server::numRequests();
    ASSERT_TRUE(Tap(Bar("2")));
    EXPECT_EQ(Server::numRequests(), before + 1);
    EXPECT_EQ(Ranking::currentCatId(), "2");
    // Nobody scored in category 2: an empty list and no own place.
    EXPECT_FALSE(Active(Me()));
    EXPECT_FALSE(Active(Row(1)));

    ASSERT_TRUE(Tap(Bar("3")));
    EXPECT_EQ(TextOf("UI/Ranking/Scroll/ScrollContent/title"),
              Server::categories()["3"]["name"].Str());
    EXPECT_EQ(TextOf(Me() + "/pos"), "2º");
    // The selected category again: nothing is sent.
    const auto shown = Server::numRequests();
    ASSERT_TRUE(Tap(Bar("3")));
    EXPECT_EQ(Server::numRequests(), shown);

    const engine::PixelBuffer pixels = Shot("ranking_category_switch");
    const engine::Color colour = GameStaticData::categoryColors().at("3");
    const engine::Rgba8 behind = At(pixels, "UI/Ranking/Scroll", 340, 0);
    EXPECT_NEAR(behind.r, colour.r * 255, 3);
    EXPECT_NEAR(behind.g, colour.g * 255, 3);
    EXPECT_NEAR(behind.b, colour.b * 255, 3);

    // Leaving and opening again starts at "0", even though "3" was last.
    Ranking::instance()->BackToMenu();
    ASSERT_TRUE(IsCurrent("Home")) << "no menu yet: home";
    Ranking::Open();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Ranking::currentCatId(), "0");
}

// The scene holds five rows; a longer list gets rows made from the template.
TEST_F(RankingScreenTest, AListLongerThanTheSceneRowsIsShownWhole) {
    Standings(6);
    Ranking::Open();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Tap(Bar("3")));
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(Active(Row(i))) << i;
    EXPECT_EQ(TextOf(Row(9) + "/pos"), "9º");
    EXPECT_EQ(TextOf(Row(9) + "/name"), "Jogador 6");
    EXPECT_FALSE(Active(Row(10)));
    EXPECT_EQ(CountClientLogStartingWith("RankingBoard: no row"), 0);
}

TEST_F(RankingScreenTest, TheBarHoldsTheCategoriesBelowOneHundredInTableOrder) {
    Server::categories().Set("120", JSON::Rec({{"id", "120"}, {"name", "Especial"}}));
    Ranking::InitCategoriesTopBar();
    EXPECT_FALSE(Ranking::catButtons().contains("120"));
    EXPECT_EQ(Ranking::catButtons().size(), Server::categories().Count() - 1);
    engine::GameObject* content = Find("UI/Ranking/topBar/Scroll/ScrollContent");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetChild(0)->GetName(), "cat 0") << "the general category first";
    EXPECT_EQ(TextOf(Bar("3") + "/Text"), Server::categories()["3"]["name"].Str());
}

TEST_F(RankingScreenTest, AFailedLoadShowsTheErrorAndGoesHome) {
    Ranking::Open();
    ASSERT_TRUE(Settle());
    Server::SetToken("sessao-vencida");
    ASSERT_TRUE(Tap(Bar("3")));
    EXPECT_TRUE(Msg::IsOpen());
    EXPECT_TRUE(IsCurrent("Home"));
}

// Two fingers: one on the list, one on the bar. While the bar follows its
// finger sideways the list's drag is dropped, and its axis is free again.
TEST_F(RankingScreenTest, ASidewaysSwipeOverTheBarNeverScrollsTheList) {
    Ranking::Open();
    ASSERT_TRUE(Settle());
    auto* list = Find("UI/Ranking/Scroll")->GetComponent<ScrollUI>();
    auto* bar = Find("UI/Ranking/topBar/Scroll")->GetComponent<ScrollUI>();
    engine::PointerEventData onList(1);
    onList.position = {360, 600};
    list->OnPointerDown(onList);
    ASSERT_TRUE(list->onScroll);
    engine::PointerEventData onBar(2);
    onBar.position = {360, 1060};
    bar->OnPointerDown(onBar);
    ASSERT_TRUE(bar->onScroll);
    driver->StepFrames(1);
    EXPECT_FALSE(list->onScroll);
    EXPECT_EQ(list->scrollSpeed, 0.f);
    EXPECT_FALSE(ScrollUI::currentVerticalScroll()) << "the vertical entry is released";
    EXPECT_TRUE(bar->onScroll) << "the bar keeps its finger";
    // The next finger on the list scrolls it again.
    bar->OnPointerUp(onBar);
    engine::PointerEventData again(3);
    again.position = {360, 600};
    list->OnPointerDown(again);
    EXPECT_TRUE(list->onScroll);
    driver->StepFrames(1);
    EXPECT_TRUE(list->onScroll);
}

}  // namespace
}  // namespace vorn::test
