// The item phase, every item's use caught mid-way and a round under each
// effect, drawn offscreen to shots/game_items/ in the build folder for people
// to look at; a few pixels are checked where the picture must show the item.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/PixelBuffer.h"
#include "tests/client/match/GameFixture.h"

namespace vorn::test {
namespace {

using gamefixture::GameScreenTest;

// Adds picture taking to the match fixture. Draw renders the scene as it stands without moving
// time, so the StepSeconds before it decides which moment is caught.
class GameItemsPictureTest : public GameScreenTest {
  protected:
    engine::PixelBuffer Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        const std::filesystem::path dir =
            std::filesystem::path(VORN_BINARY_DIR) / "shots" / "game_items";
        std::filesystem::create_directories(dir);
        target.SavePng(dir / (name + ".png"));
        return target.ReadPixels();
    }
    static engine::Rgba8 At(const engine::PixelBuffer& pixels, const std::string& path) {
        const auto rect = engine::ScreenDriver::GetWorldRect(gamefixture::G(path));
        EXPECT_TRUE(rect) << path;
        if (!rect) return {};
        // Samples the centre of the object. Rects measure y upwards and pixel rows run downwards,
        // hence the flip: a rect at y 100 with height 40 has its centre at 120, which is row 1280
        // - 1 - 120 = 1159.
        return pixels.GetPixel(
            static_cast<int>(rect->x + rect->width / 2),
            pixels.GetHeight() - 1 - static_cast<int>(rect->y + rect->height / 2));
    }
    // The order matters: icon numbers and room.users indexes follow it, with me at 0, ana at 1 and
    // caio at 3.
    void StartVersus() {
        StartMatch("VERSUS", {Player("me", 120), Player("ana", 90), Player("bia", 40),
                              Player("caio", 150), Player("bot-1", 60), Player("bot-2", 30)});
    }
    void ItemPhase(const JSON& items) {
        NewRound(2, 8, "Qual planeta é conhecido como o planeta vermelho?");
        // Set after NewRound, which replaces the response, and before ShowItems. The long 30 s
        // limit keeps the countdown from sending the choice while a test is still tapping and
        // drawing.
        Game::newRoundResp().Set("timeToItems", 30.0);
        Game::newRoundResp().Set("items", items);
        Screen()->ShowItems();
        driver->StepSeconds(0.5);
    }
    static JSON AllItems() {
        JSON items = JSON::Rec({});
        int n = 0;
        // Counts run 1, 2, 3, 4, 1 and so on. None is 0, since an item with none left cannot be
        // chosen.
        for (const auto& [name, kind] : GameStaticData::itemsTypes) items.Set(name, (n++ % 4) + 1);
        return items;
    }
};

TEST_F(GameItemsPictureTest, TheItemChoiceAndTheTargetChoice) {
    StartVersus();
    ItemPhase(AllItems());
    const engine::PixelBuffer list = Draw("items_list");
    // The earthquake button shows its icon, not the white card alone.
    const engine::Rgba8 icon = At(list, "items/list/list/Terremoto/PowerUp");
    // Fails only if all three channels are above 240, so a coloured or dark pixel at the icon's
    // centre is enough to pass.
    EXPECT_FALSE(icon.r > 240 && icon.g > 240 && icon.b > 240);

    // Congelar needs a target, so the tap opens the target choice, where icon (3) is caio. The
    // back button then clears both choices, and Dobradinha, a self item, goes straight to the
    // chosen view.
    Tap("items/list/list/Congelar");
    driver->StepSeconds(0.5);
    Draw("items_choose_target");
    Tap("items/chooseTarget/circle/icon (3)/back");
    driver->StepSeconds(0.5);
    Draw("items_target_chosen");
    Tap("items/btBack");
    driver->StepSeconds(0.3);
    Tap("items/list/list/Dobradinha");
    driver->StepSeconds(0.5);
    Draw("items_self_chosen");
}

TEST_F(GameItemsPictureTest, EachItemsUseMidWay) {
    StartVersus();
    for (const auto& [name, kind] : GameStaticData::itemsTypes) {
        // Descongelar is sent from its own button in the answer phase, not chosen in the item
        // phase.
        if (name == "Descongelar") continue;
        SCOPED_TRACE(name);
        ItemPhase(JSON::Rec({}));
        Tap("items/btSend");
        // The user is ana in each use. Only the TARGET kind names a victim, caio; the other kinds
        // carry a null target.
        Screen()->ExecuteItems(JSON::List(
            {JSON::Rec({{"item", name},
                        {"userId", "ana"},
                        {"target", kind == ItemTypes::TARGET ? JSON("caio") : JSON::Null()},
                        {"animTime", 1.0}})}));
        // The item in flight (past its growth, before it lands).
        driver->StepSeconds(0.3 + 0.35);
        // Only spaces are replaced, so "Menos tempo" gives "use_Menos_tempo". Going byte by byte
        // leaves accented letters whole, because no byte of a multi-byte UTF-8 letter equals a
        // space.
        std::string file = name;
        for (char& c : file) {
            if (c == ' ') c = '_';
        }
        Draw("use_" + file);
        engine::RectTransform* flying = Find("itemsUses/item")->GetTransform();
        EXPECT_GT(flying->GetLocalScale().x, 0.2f);
        // Landed, its mark on the players hit, before the panel goes.
        driver->StepSeconds(0.6);
        Draw("use_" + file + "_landed");
        // Brings the time since ExecuteItems to 2.25 s, enough for the 1 s use to end and its
        // panel to fade before the next item's phase opens.
        driver->StepSeconds(1.0);
    }
}

TEST_F(GameItemsPictureTest, ARoundUnderEachEffect) {
    struct Case {
        std::string effect;
        JSONList options;
        // Seconds from ShowOptions to the picture, chosen per effect.
        float step;
    };
    // The texts are passed as the screen is to receive them: the test itself supplies the
    // scrambled words for Confuso and the blanks for Deu Branco.
    const std::vector<Case> cases = {
        {"Terremoto", {"Marte", "Vênus", "Júpiter"}, 0.5f},
        {"Balão", {"Marte", "Vênus", "Júpiter"}, 0.8f},
        {"Congelar", {"Marte", "Vênus", "Júpiter"}, 0.8f},
        {"Resposta certa", {"Marte", "Vênus", "Júpiter"}, 0.8f},
        {"Ajuda do Mestre", {"Marte", "Vênus", "Júpiter"}, 0.8f},
        {"Cola", {"Marte", "Vênus", "Júpiter"}, 0.8f},
        {"Confuso", {"raMte", "nêsuV", "terpJúi"}, 0.8f},
        {"Deu Branco", {"", "", ""}, 0.8f},
        {"Menos tempo", {"Marte", "Vênus", "Júpiter"}, 4.0f},
        {"Dobradinha", {"Marte", "Vênus", "Júpiter"}, 0.8f},
        {"Metadinha", {"Marte", "Vênus", "Júpiter"}, 0.8f},
        {"Escudo", {"Marte", "Vênus", "Júpiter"}, 0.8f},
    };
    StartVersus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        ItemPhase(JSON::Rec({{"Descongelar", 1}}));
        Tap("items/btSend");
        Screen()->ExecuteItems(JSON::List());
        // Set replaces the list, so the previous case's effect does not carry over.
        // UpdateGamePlayers has to follow to bring the new effects to the screen, and it runs
        // before the options are shown.
        room.users[0].Set("effects", JSON::List({JSON::Rec({{"item", c.effect}})}));
        room.users[3].Set("effects", JSON::List({JSON::Rec({{"item", "Confuso"}})}));
        Screen()->UpdateGamePlayers(false);
        // Menos tempo gets half the usual 15 s and is drawn 4 s in, when the shorter time has
        // visibly run down.
        JSON options = Options(c.options, c.effect == "Menos tempo" ? 7.5f : 15.f);
        // Option indexes count from 0, so the hint for the right answer falls on "Marte" and the
        // one for a wrong answer on "Júpiter".
        if (c.effect == "Resposta certa") options.Set("correct_option", 0);
        if (c.effect == "Ajuda do Mestre") options.Set("wrong_option", 2);
        Screen()->ShowOptions(options, false);
        if (c.effect == "Cola") Screen()->ShowCola(1);
        driver->StepSeconds(c.step);
        std::string file = c.effect;
        for (char& ch : file) {
            if (ch == ' ') ch = '_';
        }
        const engine::PixelBuffer shot = Draw("round_" + file);
        if (c.effect == "Congelar") {
            // Ice over the option card.
            const engine::Rgba8 ice = At(shot, "options/opc1/bt/iceBlock");
            EXPECT_GT(ice.b, 200);
        }
    }
    // The verdict with its marks: a wrong choice and the right one.
    ItemPhase(JSON::Rec({}));
    Tap("items/btSend");
    Screen()->ExecuteItems(JSON::List());
    // Clears the effect left by the last case from the local player. Caio keeps his Confuso, as
    // users[3] is not reset.
    room.users[0].Set("effects", JSON::List());
    Screen()->ShowOptions(Options({"Marte", "Vênus", "Júpiter"}), false);
    driver->StepSeconds(0.7);
    // Picks "Vênus" while the right option is 0, "Marte", so opc1 takes the cross and opc0 the
    // check.
    Tap("options/opc1/bt");
    Screen()->ShowCorrectOption(0);
    room.users[0].Set("lastAnswer", JSON::Rec({{"correct", false}, {"time", 1.5}}));
    room.users[1].Set("lastAnswer", JSON::Rec({{"correct", true}, {"time", 3.0}}));
    room.users[3].Set("lastAnswer", JSON::Rec({{"correct", true}, {"time", 6.0}}));
    Screen()->UpdateGamePlayers(false);
    driver->StepSeconds(0.3);
    const engine::PixelBuffer marked = Draw("round_marked");
    // The cross is drawn beside the wrong choice: white disc, ink ring.
    const engine::Rgba8 cross = At(marked, "options/opc1/bt/cross");
    EXPECT_GT(cross.r, 150);
}

}  // namespace
}  // namespace vorn::test
