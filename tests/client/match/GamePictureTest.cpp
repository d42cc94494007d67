// A round with a formula question drawn offscreen, one picture per moment:
// the banner, the question with its options, the answer marked and the end.
// The pictures go to shots/game/ in the build folder for people to look at.

#include <filesystem>
#include <string>

#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/PixelBuffer.h"
#include "tests/client/match/GameFixture.h"

namespace vorn::test {
namespace {

using gamefixture::GameScreenTest;

class GamePictureTest : public GameScreenTest {
  protected:
    engine::PixelBuffer Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        const std::filesystem::path dir = std::filesystem::path(VORN_BINARY_DIR) / "shots" / "game";
        std::filesystem::create_directories(dir);
        target.SavePng(dir / (name + ".png"));
        return target.ReadPixels();
    }
    // The colour in the middle of the object, a little in from its left edge.
    static engine::Rgba8 Inside(const engine::PixelBuffer& pixels, const std::string& path,
                                float fromLeft = 20.f) {
        const auto rect = engine::ScreenDriver::GetWorldRect(gamefixture::G(path));
        EXPECT_TRUE(rect) << path;
        if (!rect) return {};
        return pixels.GetPixel(
            static_cast<int>(rect->x + fromLeft),
            pixels.GetHeight() - 1 - static_cast<int>(rect->y + rect->height / 2));
    }
};

TEST_F(GamePictureTest, AFormulaRoundDrawsBannerQuestionMarkingAndEnd) {
    StartMatch("VERSUS", {Player("me", 1200), Player("ana", 900), Player("bia", 400, false),
                          Player("caio", 1500)});
    Game::newRoundResp() =
        JSON::Rec({{"roundNum", 2},
                   {"totalRounds", 4},
                   {"timeToShowNewRound", 1.0},
                   {"roundPlayerIndex", 1},
                   {"question", "Quanto vale \\(\\frac{1}{2} + \\frac{1}{4}\\)?"}});
    Screen()->ShowNewRound(Game::newRoundResp(), {});
    Screen()->UpdateGamePlayers(false);
    driver->StepSeconds(0.5);
    const engine::PixelBuffer banner = Draw("game_banner");
    // The banner's dark card in the middle of the screen.
    const engine::Rgba8 card = Inside(banner, "top/roundBanner", 60.f);
    EXPECT_LT(card.r, 90);
    EXPECT_GT(card.b, 150);

    driver->StepSeconds(0.6);
    // The item phase with an item picked: its description opens under the bar.
    Game::newRoundResp().Set("timeToItems", 5.0);
    Game::newRoundResp().Set("items", JSON::Rec({{"Terremoto", 2}, {"Escudo", 1}, {"Cola", 0}}));
    Screen()->ShowItems();
    Game::SetSelectedItem("Escudo");
    driver->StepSeconds(1.0);
    const engine::PixelBuffer itemsShot = Draw("game_items");
    EXPECT_GT(Inside(itemsShot, "items/card", 30.f).r, 200);
    driver->StepSeconds(4.1);
    ASSERT_EQ(Game::state(), GameState::ITEM_SENDING);
    Screen()->ExecuteItems(JSON::List());
    Screen()->ShowOptions(
        Options({"\\(\\frac{3}{4}\\)", "\\(\\frac{2}{6}\\)", "\\(\\frac{1}{8}\\)"}, 10.f), false);
    driver->StepSeconds(0.4);
    // The question appears with the options in the versus flow too.
    Screen()->ShowCola(2);
    driver->StepSeconds(2.0);
    const engine::PixelBuffer question = Draw("game_question");
    // White cards with the options' coloured text; the time bar partly run down.
    EXPECT_GT(Inside(question, "options/opc0/bt", 40.f).r, 200);
    EXPECT_GT(Inside(question, "top/questionCard", 30.f).g, 200);

    Tap("options/opc1/bt");
    Screen()->ShowCorrectOption(0);
    room.users = {Player("me", 1200), Player("ana", 1900), Player("bia", 400, false),
                  Player("caio", 1500)};
    room.users[0].Set("lastAnswer", JSON::Rec({{"correct", false}, {"time", 2.6}}));
    room.users[1].Set("lastAnswer", JSON::Rec({{"correct", true}, {"time", 1.4}}));
    room.users[1].Set("effects", JSON::List({JSON::Rec({{"item", "Dobradinha"}})}));
    Screen()->UpdateGamePlayers(false);
    driver->StepSeconds(0.3);
    const engine::PixelBuffer marked = Draw("game_marked");
    const engine::Rgba8 right = Inside(marked, "options/opc0/bt", 6.f);
    const engine::Rgba8 wrong = Inside(marked, "options/opc1/bt", 40.f);
    // Green ring on the right answer, the chosen wrong one filled red.
    EXPECT_GT(right.g, right.r);
    EXPECT_GT(wrong.r, 200);
    EXPECT_LT(wrong.g, 120);

    Screen()->EndGame("Fim de jogo! Você ficou em 2º lugar", {});
    driver->StepSeconds(0.6);
    const engine::PixelBuffer end = Draw("game_end");
    EXPECT_LT(Inside(end, "top/roundBanner", 20.f).r, 90);
}

TEST_F(GamePictureTest, ATrueOrFalseQuestionRunsOutOfTime) {
    StartMatch();
    NewRound(3, 4,
             "Verdadeiro ou falso: a fotossíntese transforma energia luminosa em energia "
             "química, liberando oxigênio para a atmosfera durante o dia?");
    ShowOptions({"Verdadeiro", "Falso"}, 4.f);
    driver->StepSeconds(4.0);
    ASSERT_EQ(Game::state(), GameState::TIME_OVER);
    const engine::PixelBuffer shot = Draw("game_timeover");
    // Dimmed, not gone: the options are still there to read.
    const engine::Rgba8 option = Inside(shot, "options/opc0/bt", 40.f);
    EXPECT_GT(option.r, 150);
    EXPECT_LT(option.r, 250);
    EXPECT_FALSE(Shown("options/opc2"));
}

}  // namespace
}  // namespace vorn::test
