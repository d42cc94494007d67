// The match screen's items through the real scene: choosing an item and its
// target with taps, sending, the round's item uses and the marks they leave,
// and each effect on the local player's answer phase.

#include <string>
#include <vector>

#include "client/ui/ButtonUI.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/RectTransform.h"
#include "tests/client/match/GameFixture.h"

namespace vorn::test {
namespace {

using gamefixture::GameScreenTest;
using gamefixture::SameColor;

class GameItemsTest : public GameScreenTest {
  protected:
    // Me, Ana, Bia (who left) and Caio in a versus match.
    void StartVersus() {
        StartMatch("VERSUS",
                   {Player("me"), Player("ana"), Player("bia", 0, false), Player("caio")});
    }
    // A round's banner and its item phase with these counts, its panel shown.
    void ItemPhase(const JSON& items, float seconds = 5.f) {
        NewRound(0, 4);
        Game::newRoundResp().Set("timeToItems", seconds);
        Game::newRoundResp().Set("items", items);
        Screen()->ShowItems();
        driver->StepSeconds(0.4);
    }
    // The local player's effects this round, as the server's users carry them.
    void MyEffects(const std::vector<std::string>& items) {
        JSONList list;
        for (const std::string& item : items) list.push_back(JSON::Rec({{"item", item}}));
        room.users[0].Set("effects", JSON(list));
        Screen()->UpdateGamePlayers(false);
    }
    // Up to the options under the local player's effects.
    void OptionsUnder(const std::vector<std::string>& effects, const JSON& items = JSON::Rec({})) {
        ItemPhase(items);
        Tap("items/btSend");
        Screen()->ExecuteItems(JSON::List());
        MyEffects(effects);
        Screen()->ShowOptions(Options({"3", "4", "5"}, 10.f), false);
        driver->StepSeconds(0.6);
    }
    static JSON Use(const std::string& item, const std::string& user, const std::string& target) {
        return JSON::Rec({{"item", item},
                          {"userId", user},
                          {"target", target.empty() ? JSON::Null() : JSON(target)},
                          {"animTime", 1.0}});
    }
    static engine::Image* Mark(const std::string& icon) {
        return Get<engine::Image>(icon + "/ico");
    }
    static bool MarkIs(const std::string& icon, const std::string& item) {
        engine::Image* mark = Mark(icon);
        const auto sprite = GameStaticData::itemsSprites().find(item);
        return mark && mark->GetGameObject()->IsActiveSelf() &&
               sprite != GameStaticData::itemsSprites().end() &&
               mark->GetSprite() == sprite->second;
    }
};

TEST_F(GameItemsTest, TappingAnItemAndATargetSendsBoth) {
    StartVersus();
    ItemPhase(JSON::Rec({{"Congelar", 2}, {"Escudo", 1}, {"Cola", 0}}));
    EXPECT_EQ(TextOf("items/list/list/Congelar/PowerUp/Image/Text"), "2");
    EXPECT_EQ(TextOf("items/list/list/Cola/PowerUp/Image/Text"), "0");

    Tap("items/list/list/Cola");  // none left: nothing
    EXPECT_EQ(Game::selectedItem(), "");
    Tap("items/list/list/Congelar");
    EXPECT_EQ(Game::selectedItem(), "Congelar");
    driver->StepSeconds(0.4);
    EXPECT_GT(Alpha("items/chooseTarget"), 0.99f);
    EXPECT_LT(Alpha("items/list"), 0.01f);
    // The description of the chosen item opens under the bar.
    driver->StepSeconds(0.3);
    EXPECT_EQ(TextOf("top/extraPanel/description/Text"),
              *GameStaticData::itemsDescription.get("Congelar"));
    EXPECT_FALSE(Shown("items/chooseTarget/circle/icon (0)")) << "no target icon for oneself";

    // Bia has left: her icon does nothing. Ana's takes her.
    Tap("items/chooseTarget/circle/icon (2)/back");
    EXPECT_EQ(Game::selectedTarget(), "");
    Tap("items/chooseTarget/circle/icon (1)/back");
    EXPECT_EQ(Game::selectedTarget(), "ana");
    driver->StepSeconds(0.4);
    EXPECT_GT(Alpha("items/itemUser"), 0.99f);
    EXPECT_TRUE(Shown("items/itemUser/thumbTarget"));

    Tap("items/btSend");
    EXPECT_EQ(Game::state(), GameState::ITEM_SENDING);
    ASSERT_EQ(room.itemsSent.size(), 1u);
    EXPECT_EQ(room.itemsSent[0], std::make_pair(std::string("Congelar"), std::string("ana")));
    // Choices after sending change nothing.
    Screen()->ClickItem("Escudo");
    EXPECT_EQ(Game::selectedItem(), "Congelar");
}

TEST_F(GameItemsTest, BackClearsTheItemAndItsTarget) {
    StartVersus();
    ItemPhase(JSON::Rec({{"Metadinha", 1}, {"Dobradinha", 1}}));
    Tap("items/list/list/Metadinha");
    driver->StepSeconds(0.4);
    Tap("items/chooseTarget/circle/icon (3)/back");
    EXPECT_EQ(Game::selectedTarget(), "caio");
    Tap("items/btBack");
    EXPECT_EQ(Game::selectedItem(), "");
    EXPECT_EQ(Game::selectedTarget(), "");
    driver->StepSeconds(0.4);
    EXPECT_GT(Alpha("items/list"), 0.99f);
    EXPECT_LT(Alpha("items/chooseTarget"), 0.01f);
    // A self item goes straight to the chosen view.
    Tap("items/list/list/Dobradinha");
    driver->StepSeconds(0.4);
    EXPECT_GT(Alpha("items/itemUser"), 0.99f);
    EXPECT_LT(Alpha("items/chooseTarget"), 0.01f);
}

TEST_F(GameItemsTest, TheItemCountdownSendsWhateverIsChosen) {
    struct Case {
        const char* what;
        std::vector<std::string> taps;
        std::pair<std::string, std::string> sent;
    };
    const std::vector<Case> cases = {
        {"nothing chosen", {}, {"", ""}},
        {"an item without its target yet", {"items/list/list/Balão"}, {"Balão", ""}},
        {"a self item", {"items/list/list/Escudo"}, {"Escudo", ""}},
    };
    StartVersus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        room.itemsSent.clear();
        ItemPhase(JSON::Rec({{"Balão", 1}, {"Escudo", 1}}), 2.f);
        for (const std::string& tap : c.taps) Tap(tap);
        driver->StepSeconds(2.0);
        EXPECT_EQ(Game::state(), GameState::ITEM_SENDING);
        ASSERT_EQ(room.itemsSent.size(), 1u);
        EXPECT_EQ(room.itemsSent[0], c.sent);
    }
}

TEST_F(GameItemsTest, NoUsesLeaveTheUsesPanelHidden) {
    StartVersus();
    ItemPhase(JSON::Rec({}));
    Tap("items/btSend");
    Screen()->ExecuteItems(JSON::List());
    driver->StepSeconds(1.0);
    EXPECT_EQ(Game::state(), GameState::SHOW_ITEMS_USES);
    EXPECT_LT(Alpha("itemsUses"), 0.01f);
    EXPECT_LT(Alpha("items"), 0.01f);
}

// One use of each kind: the item flies from its user (and to its target),
// and the players hit carry its mark on the uses circle.
TEST_F(GameItemsTest, UsesPlayOneAfterAnotherAndMarkThePlayersHit) {
    StartVersus();
    ItemPhase(JSON::Rec({}));
    Tap("items/btSend");
    const JSON uses = JSON::List({Use("Dobradinha", "me", ""), Use("Congelar", "ana", "caio"),
                                  Use("Menos tempo", "caio", "")});
    Screen()->ExecuteItems(uses);
    const std::string circle = "itemsUses/circle/icon ";
    engine::RectTransform* flying = Find("itemsUses/item")->GetTransform();
    // Mid-way through the first use the item is growing at its user.
    driver->StepSeconds(0.3 + 0.2);
    EXPECT_GT(flying->GetLocalScale().x, 0.3f);
    EXPECT_FALSE(MarkIs(circle + "(0)", "Dobradinha"));
    // Its last step lands a few frames before the next use begins.
    driver->StepSeconds(0.78);
    EXPECT_TRUE(MarkIs(circle + "(0)", "Dobradinha"));
    EXPECT_FALSE(Shown(circle + "(3)/ico"));
    // The second: from Ana to Caio, who freezes.
    driver->StepSeconds(1.0);
    EXPECT_TRUE(MarkIs(circle + "(3)", "Congelar"));
    EXPECT_TRUE(Shown(circle + "(3)/congelar"));
    EXPECT_FALSE(Shown(circle + "(1)/ico")) << "the thrower is not marked";
    // The third reaches everyone but Caio.
    driver->StepSeconds(1.0);
    EXPECT_TRUE(MarkIs(circle + "(0)", "Menos tempo"));
    EXPECT_TRUE(MarkIs(circle + "(1)", "Menos tempo"));
    EXPECT_TRUE(MarkIs(circle + "(3)", "Congelar"));
    EXPECT_EQ(LastSound(), "item");
    // Then the panel goes.
    driver->StepSeconds(0.6);
    EXPECT_LT(Alpha("itemsUses"), 0.01f);
    EXPECT_FLOAT_EQ(flying->GetLocalScale().x, 0.f);
}

TEST_F(GameItemsTest, AShieldHoldsAndFlashesUnderLaterMarks) {
    StartVersus();
    engine::RectTransform* icon = Find("itemsUses/circle/icon (1)")->GetTransform();
    Game::ResetPlayerIco(icon);
    Game::SetEffectIco(icon, "Escudo");
    ASSERT_TRUE(MarkIs("itemsUses/circle/icon (1)", "Escudo"));
    for (const char* hit : {"Congelar", "Confuso", "Terremoto"}) {
        SCOPED_TRACE(hit);
        Game::SetEffectIco(icon, hit);
        EXPECT_TRUE(MarkIs("itemsUses/circle/icon (1)", "Escudo"));
        EXPECT_FALSE(Shown("itemsUses/circle/icon (1)/congelar"));
        EXPECT_FALSE(Shown("itemsUses/circle/icon (1)/confuso"));
        EXPECT_TRUE(Get<engine::AnimationPlayer>("itemsUses/circle/icon (1)/escudo")->IsPlaying());
        driver->StepSeconds(0.4);
    }
    // Without a shield the mark is replaced.
    Game::ResetPlayerIco(icon);
    Game::SetEffectIco(icon, "Balão");
    Game::SetEffectIco(icon, "Confuso");
    EXPECT_TRUE(MarkIs("itemsUses/circle/icon (1)", "Confuso"));
    EXPECT_TRUE(Shown("itemsUses/circle/icon (1)/confuso"));
}

TEST_F(GameItemsTest, BalloonsCoverTheOptionsUntilAllArePopped) {
    StartVersus();
    OptionsUnder({"Balão"});
    EXPECT_FLOAT_EQ(Alpha("options/baloes"), 1.f);
    const int balloons = Screen()->balloonsToPop();
    ASSERT_GT(balloons, 0);
    // The balloons take the touches meant for the options.
    driver->Tap(gamefixture::G("options/opc1/bt"));
    driver->StepSeconds(0.2);
    EXPECT_TRUE(room.answers.empty());
    for (int k = 0; k < balloons; ++k) {
        Tap("options/baloes/balao (" + std::to_string(k) + ")/full");
        EXPECT_EQ(LastSound(), "click2");
    }
    EXPECT_EQ(Screen()->balloonsToPop(), 0);
    driver->StepSeconds(0.1);
    EXPECT_LT(Alpha("options/baloes"), 0.01f) << "hidden 0.2 s after the last pop";
    Tap("options/opc1/bt");
    ASSERT_EQ(room.answers.size(), 1u);
    EXPECT_EQ(room.answers[0].option, 1);
}

TEST_F(GameItemsTest, AFrozenPlayerUnfreezesOnlyWithADescongelar) {
    for (const int held : {0, 1}) {
        SCOPED_TRACE(held);
        StartVersus();
        room.itemsSent.clear();
        room.answers.clear();
        OptionsUnder({"Congelar"}, JSON::Rec({{"Descongelar", held}}));
        room.itemsSent.clear();  // the item phase's own
        EXPECT_TRUE(Game::frozen());
        EXPECT_FLOAT_EQ(Alpha("options/btDescongelar"), 1.f);
        EXPECT_EQ(TextOf("options/btDescongelar/Descongelar/PowerUp/Image/Text"),
                  std::to_string(held));
        EXPECT_TRUE(Shown("top/playersList/player (0)/icon/congelar"));
        Tap("options/btDescongelar/Descongelar");
        EXPECT_EQ(Game::frozen(), held == 0);
        EXPECT_EQ(Shown("options/opc0/bt/iceBlock"), held == 0);
        EXPECT_EQ(room.itemsSent.size(), std::size_t(held));
        if (held) {
            EXPECT_EQ(room.itemsSent[0], std::make_pair(std::string("Descongelar"), std::string()));
        }
        Tap("options/opc2/bt");
        EXPECT_EQ(room.answers.size(), std::size_t(held));
        Screen()->CloseScreen();
        driver->StepSeconds(1.0);
        Game::SetState(GameState::OFF);
    }
}

// The hints and the verdict carry a check or a cross, not colour alone.
TEST_F(GameItemsTest, MarkedOptionsCarryACheckOrACross) {
    StartVersus();
    ItemPhase(JSON::Rec({}));
    Tap("items/btSend");
    Screen()->ExecuteItems(JSON::List());
    JSON hinted = Options({"3", "4", "5"});
    hinted.Set("correct_option", 1);
    hinted.Set("wrong_option", 2);
    Screen()->ShowOptions(hinted, false);
    driver->StepSeconds(0.6);
    const auto marks = [](int i) {
        const std::string bt = "options/opc" + std::to_string(i) + "/bt/";
        return std::string(Shown(bt + "check") ? "check" : "") +
               (Shown(bt + "cross") ? "cross" : "");
    };
    EXPECT_EQ(marks(0), "");
    EXPECT_EQ(marks(1), "check");
    EXPECT_EQ(marks(2), "cross");
    EXPECT_TRUE(
        SameColor(Get<engine::Image>("options/opc1/bt")->GetColor(), Screen()->opcHintColor));

    Tap("options/opc0/bt");
    Screen()->ShowCorrectOption(1);
    EXPECT_EQ(marks(0), "cross");
    EXPECT_EQ(marks(1), "check");
    // The next round starts clean; a right answer gets the check alone.
    Screen()->ShowOptions(Options({"3", "4", "5"}), true);
    NewRound(1, 4);
    ShowOptions();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(marks(i), "") << i;
    Tap("options/opc2/bt");
    Screen()->ShowCorrectOption(2);
    EXPECT_EQ(marks(2), "check");
    EXPECT_EQ(marks(0) + marks(1), "");
}

}  // namespace
}  // namespace vorn::test
