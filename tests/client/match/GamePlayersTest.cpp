// The players on the match screen: six seats, the circles of the item phase,
// the answer markers on the time bar, and players who left.

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/client/match/GameFixture.h"

namespace vorn::test {
namespace {

using gamefixture::GameScreenTest;
using gamefixture::SameColor;

// Turns the room's player list into what the match screen shows for each seat, and checks it by
// scene path. The tests start a match with a given list; some then change room.users or the round
// message and call UpdateGamePlayers before reading visibility, position, colour or texture again.
// A player's place in the list is the seat number, and Seat puts that number into the paths of the
// seat rows, both circles and the time-bar markers. The local player is the one with the id "me",
// whichever seat that is.
std::string Seat(const char* list, int i) {
    return std::string(list) + " (" + std::to_string(i) + ")";
}

class GamePlayersTest : public GameScreenTest {
  protected:
    static engine::Vector3 LocalPosition(const std::string& path) {
        return Find(path)->GetTransform()->GetLocalPosition();
    }
    // The angle is in radians from the positive x axis, on a circle of radius 180 around the local
    // origin. Angle 0 expects (180, 0), and a third of a turn expects about (-90, 155.9).
    static void ExpectOnCircle(const std::string& path, float angle) {
        const engine::Vector3 at = LocalPosition(path);
        EXPECT_NEAR(at.x, std::cos(angle) * 180.f, 0.05f) << path;
        EXPECT_NEAR(at.y, std::sin(angle) * 180.f, 0.05f) << path;
    }
};

TEST_F(GamePlayersTest, SeatsBeyondThePlayersAreHiddenAndEachSeatHasItsColour) {
    StartMatch("VERSUS", {Player("me", 120), Player("ana", 80), Player("bia", 0)});
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Three players fill seats 0 to 2, so the loop expects seats 3 to 5 to be hidden.
        const bool taken = i < 3;
        EXPECT_EQ(Shown(Seat("top/playersList/player", i)), taken);
        // Seat 0 is the local player here and cannot be a target, so its target icon stays off
        // although the seat is taken.
        EXPECT_EQ(Find(Seat("items/chooseTarget/circle/icon", i))->IsActiveSelf(), taken && i > 0);
        EXPECT_EQ(Find(Seat("itemsUses/circle/icon", i))->IsActiveSelf(), taken);
        EXPECT_EQ(Find(Seat("top/timeBar/pos", i))->IsActiveSelf(), taken);
        // Colours are checked on the hidden seats too: they belong to the seat number, not to the
        // player sitting there.
        EXPECT_TRUE(
            SameColor(Get<engine::Text>(Seat("top/playersList/player", i) + "/score")->GetColor(),
                      Screen()->posColors[static_cast<std::size_t>(i)]));
        EXPECT_TRUE(SameColor(Get<engine::Image>(Seat("top/timeBar/pos", i))->GetColor(),
                              Screen()->posColors[static_cast<std::size_t>(i)]));
    }
    EXPECT_EQ(TextOf("top/playersList/player (0)/score"), "120");
    EXPECT_EQ(TextOf("top/playersList/player (1)/score"), "80");
    // Ids map to zero-based seats, so the third player in the list is at index 2.
    EXPECT_EQ(Game::idsToIndex().at("bia"), 2);
    // Nobody answered yet: the markers wait off the bar.
    EXPECT_FLOAT_EQ(LocalPosition("top/timeBar/pos (1)").x, -1000.f);
}

TEST_F(GamePlayersTest, OpponentsSitOnTheTargetCircleAndEveryoneOnTheUsesCircle) {
    StartMatch("VERSUS", {Player("ana"), Player("me"), Player("bia"), Player("caio")});
    // Each circle is divided by the number of icons on it: three opponents stand 120 degrees
    // apart, four players 90 degrees apart.
    const float third = 2.f * std::numbers::pi_v<float> / 3.f;
    const float quarter = 2.f * std::numbers::pi_v<float> / 4.f;
    // The local player (seat 1) is no target; the opponents count from 0 in seat order.
    EXPECT_FALSE(Find("items/chooseTarget/circle/icon (1)")->IsActiveSelf());
    ExpectOnCircle("items/chooseTarget/circle/icon (0)", 0.f);
    // Seat 2 is the second opponent because seat 1 is skipped, so it takes step 1 of the circle
    // and not step 2.
    ExpectOnCircle("items/chooseTarget/circle/icon (2)", third);
    ExpectOnCircle("items/chooseTarget/circle/icon (3)", 2.f * third);
    // The local player does count on this circle, so the seat number is the step: seat 1 stands at
    // a quarter turn, (0, 180).
    for (int i = 0; i < 4; ++i) ExpectOnCircle(Seat("itemsUses/circle/icon", i), i * quarter);
}

TEST_F(GamePlayersTest, ASinglePlayerHasNoTargetAndSitsAtTheStartOfTheCircle) {
    StartMatch();
    EXPECT_TRUE(Shown("top/playersList/player (0)"));
    EXPECT_FALSE(Find("items/chooseTarget/circle/icon (0)")->IsActiveSelf());
    EXPECT_TRUE(Find("itemsUses/circle/icon (0)")->IsActiveSelf());
    // With one player the step would be a whole turn, but index 0 still gives angle 0, which is
    // the point (180, 0).
    ExpectOnCircle("itemsUses/circle/icon (0)", 0.f);
    for (int i = 1; i < 6; ++i) EXPECT_FALSE(Shown(Seat("top/playersList/player", i))) << i;
}

TEST_F(GamePlayersTest, AnswersColourTheBorderAndPlaceTheMarkerWhereTheBarWas) {
    StartMatch("VERSUS", {Player("me"), Player("ana"), Player("bia")});
    NewRound(0, 4);
    // The item phase is not played here; the state is set by hand to the one in which the versus
    // tests show the options.
    Game::SetState(GameState::SHOW_ITEMS_USES);
    Screen()->ShowOptions(Options({"a", "b", "c"}, 10.f), false);
    // One answer comes early and one at the very end of the 10 seconds, to place a marker inside
    // the bar and one at its empty end.
    room.users[1].Set("lastAnswer", JSON::Rec({{"correct", true}, {"time", 2.5}}));
    room.users[2].Set("lastAnswer", JSON::Rec({{"correct", false}, {"time", 10.0}}));
    Screen()->UpdateGamePlayers(false);
    const float width = Find("top/timeBar/bar")->GetTransform()->GetRect().width;
    // A bar without width would put both expected positions at 0 and the checks below would prove
    // nothing.
    ASSERT_GT(width, 100.f);
    // The marker stands at the share of time that was left: 1 - 2.5 / 10 = 0.75 of the width, and
    // 1 - 10 / 10 = 0 for the last-moment answer. Seat 0 has not answered and stays parked at
    // -1000.
    EXPECT_NEAR(LocalPosition("top/timeBar/pos (1)").x, width * 0.75f, 0.1f);
    EXPECT_NEAR(LocalPosition("top/timeBar/pos (2)").x, 0.f, 0.1f);
    EXPECT_FLOAT_EQ(LocalPosition("top/timeBar/pos (0)").x, -1000.f);
    EXPECT_TRUE(SameColor(Get<engine::Image>("top/playersList/player (1)/icon/border")->GetColor(),
                          Screen()->opcRightColor));
    EXPECT_TRUE(SameColor(Get<engine::Image>("top/playersList/player (2)/icon/border")->GetColor(),
                          Screen()->opcWrongColor));
    EXPECT_TRUE(SameColor(Get<engine::Image>("top/playersList/player (0)/icon/border")->GetColor(),
                          engine::Color::White()));
    // Not colour alone: a check for the right answer, a cross for the wrong
    // one, nothing before an answer.
    EXPECT_TRUE(Shown("top/playersList/player (1)/icon/check"));
    EXPECT_FALSE(Shown("top/playersList/player (1)/icon/cross"));
    EXPECT_TRUE(Shown("top/playersList/player (2)/icon/cross"));
    EXPECT_FALSE(Shown("top/playersList/player (2)/icon/check"));
    EXPECT_FALSE(Shown("top/playersList/player (0)/icon/check"));
    EXPECT_FALSE(Shown("top/playersList/player (0)/icon/cross"));
    // The next round's players come without answers: the marks go.
    room.users[1].Set("lastAnswer", JSON::Null());
    // A null lastAnswer counts as no answer, so this update has to take away a mark that is
    // already showing.
    Screen()->UpdateGamePlayers(false);
    EXPECT_FALSE(Shown("top/playersList/player (1)/icon/check"));
    // The answer is put back so that the marker is on the bar again for the world-space checks
    // below.
    room.users[1].Set("lastAnswer", JSON::Rec({{"correct", true}, {"time", 2.5}}));
    Screen()->UpdateGamePlayers(false);
    // The markers sit on the bar itself.
    const auto bar = engine::ScreenDriver::GetWorldRect(gamefixture::G("top/timeBar/bar"));
    const auto marker = engine::ScreenDriver::GetWorldRect(gamefixture::G("top/timeBar/pos (1)"));
    ASSERT_TRUE(bar && marker);
    EXPECT_NEAR(marker->y + marker->height / 2, bar->y + bar->height / 2, 1.f);
    // World rectangles prove what local positions cannot: the marker's centre, not its edge, lies
    // at 0.75 of the bar measured from the left.
    EXPECT_NEAR(marker->x + marker->width / 2, bar->x + 0.75f * bar->width, 1.f);
}

TEST_F(GamePlayersTest, APlayerWhoLeftKeepsTheSeatGreyWithTheOfflinePicture) {
    StartMatch("VERSUS", {Player("me"), Player("ana", 300)});
    // The effect is given while the player is still in the match, so its icons are showing and
    // their later absence means they were removed.
    room.users[1].Set("effects", JSON::List({JSON::Rec({{"item", "Confuso"}})}));
    Screen()->UpdateGamePlayers(false);
    ASSERT_TRUE(Shown("top/playersList/player (1)/icon/ico"));
    ASSERT_TRUE(Shown("top/playersList/player (1)/icon/confuso"));

    room.users[1].Set("on", false);
    // An answer of 1.0 seconds would normally place a marker on the bar. Setting it together with
    // "on" = false shows that having left wins over having answered.
    room.users[1].Set("lastAnswer", JSON::Rec({{"correct", true}, {"time", 1.0}}));
    Screen()->UpdateGamePlayers(false);
    // If the offline picture were null, an empty texture would compare equal to it and the loop
    // would pass without a picture.
    ASSERT_NE(GameStaticData::userOffLineThumb(), nullptr);
    for (const std::string& thumb : {std::string("top/playersList/player (1)/icon/thumb"),
                                     std::string("items/chooseTarget/circle/icon (1)/thumb"),
                                     std::string("itemsUses/circle/icon (1)/thumb")}) {
        EXPECT_EQ(Get<engine::RawImage>(thumb)->GetTexture(), GameStaticData::userOffLineThumb())
            << thumb;
    }
    const engine::Color border =
        Get<engine::Image>("top/playersList/player (1)/icon/border")->GetColor();
    // Grey means nearly equal channels, with a little more room for blue; staying under 0.8 tells
    // it apart from the white border of a player who has not answered.
    EXPECT_NEAR(border.r, border.g, 0.05f);
    EXPECT_NEAR(border.g, border.b, 0.1f);
    EXPECT_LT(border.r, 0.8f);
    for (const char* part : {"ico", "confuso", "congelar", "escudo"}) {
        EXPECT_FALSE(Shown(std::string("top/playersList/player (1)/icon/") + part)) << part;
    }
    EXPECT_FLOAT_EQ(LocalPosition("top/timeBar/pos (1)").x, -1000.f);
    // Leaving frees neither the seat nor the points: the row stays visible and the score of 300 is
    // kept.
    EXPECT_TRUE(Shown("top/playersList/player (1)"));
    EXPECT_EQ(TextOf("top/playersList/player (1)/score"), "300");
    // The one still playing keeps the default picture.
    EXPECT_EQ(Get<engine::RawImage>("top/playersList/player (0)/icon/thumb")->GetTexture(),
              GameStaticData::defaultUserThumb());
}

TEST_F(GamePlayersTest, TheRoundsPlayerIsHighlightedOnAllThreeIcons) {
    StartMatch("VERSUS", {Player("me"), Player("ana"), Player("bia")});
    NewRound(0, 4);
    // The index is a zero-based seat, so 2 points to the third player, and the loop also checks
    // that the other two are not highlighted.
    Game::newRoundResp().Set("roundPlayerIndex", 2);
    Screen()->UpdateGamePlayers(false);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Find(Seat("top/playersList/player", i) + "/icon/roundBorder")->IsActiveSelf(),
                  i == 2);
        EXPECT_EQ(Find(Seat("items/chooseTarget/circle/icon", i) + "/roundBorder")->IsActiveSelf(),
                  i == 2);
        EXPECT_EQ(Find(Seat("itemsUses/circle/icon", i) + "/roundBorder")->IsActiveSelf(), i == 2);
    }
    // Without a round message nobody is.
    Game::newRoundResp() = JSON::Null();
    Screen()->UpdateGamePlayers(false);
    EXPECT_FALSE(Find("top/playersList/player (2)/icon/roundBorder")->IsActiveSelf());
}

TEST_F(GamePlayersTest, TheLocalPlayersEffectsBecomeTheRoundsEffects) {
    StartMatch("VERSUS", {Player("ana"), Player("me")});
    // The local player sits in seat 1 here, so the effects must be looked up by id; reading seat 0
    // would find none.
    room.users[1].Set(
        "effects", JSON::List({JSON::Rec({{"item", "Cola"}}), JSON::Rec({{"item", "Congelar"}})}));
    Screen()->UpdateGamePlayers(false);
    ASSERT_EQ(Game::effects().size(), 2u);
    EXPECT_TRUE(Screen()->CheckEffect("Congelar", JSON::Null()));
    // The slot shows the last effect's icon and the ice marker.
    EXPECT_EQ(Get<engine::Image>("top/playersList/player (1)/icon/ico")->GetSprite(),
              GameStaticData::itemsSprites().at("Congelar"));
    EXPECT_TRUE(Shown("top/playersList/player (1)/icon/congelar"));
    // Only the markers of effects in the list appear: "Congelar" is there and "Confuso" is not.
    // Seat 0 has no effects and shows no icon.
    EXPECT_FALSE(Shown("top/playersList/player (1)/icon/confuso"));
    EXPECT_FALSE(Shown("top/playersList/player (0)/icon/ico"));
}

}  // namespace
}  // namespace vorn::test
