// A single-player match drawn offscreen at its key moments, from a bank
// line to the screen: the question and options of a round, the marks after
// a right and a wrong answer, the last round's banner and the end message.
// The pictures go to shots/room in the build folder for looking at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Text.h"
#include "tests/client/rooms/OfflineRoomFixture.h"

namespace vorn::test {
namespace {

class RoomOfflinePictureTest : public OfflineRoomFixture {
  protected:
    void SetUp() override {
        OfflineRoomFixture::SetUp();
        std::string text =
            "\xC2\xB0"
            "5\xC2\xB0";
        const std::vector<std::string> lines = {
            R"q({"id": 1, "question": "Quanto vale \\(\\frac{1}{2} + \\frac{1}{4}\\)?", "options": ["\\(\\frac{3}{4}\\)", "\\(\\frac{2}{6}\\)", "\\(\\frac{1}{8}\\)"]})q",
            R"q({"id": 2, "question": "Qual órgão organiza as eleições em todo o Brasil?", "options": ["Tribunal Superior Eleitoral", "Supremo Tribunal Federal", "Câmara dos Deputados"]})q",
            R"q({"id": 3, "question": "Em que ano foi promulgada a atual Constituição do Brasil?", "options": ["1988", "1964", "2002"]})q",
            R"q({"id": 4, "question": "Qual é a capital do Brasil?", "options": ["Brasília", "Rio de Janeiro", "Salvador"]})q",
        };
        for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
        Server::FillQuestionsCrude(text);
        Server::SetOfflineMode(true);
        // The lines in bank order, the right answers at 1, 0, 2 and 1.
        room->questionDice = OfflineQuestionPicker::Dice{
            [this](int n) { return script_.at(step_++ % script_.size()) % n; }, [] { return 0.f; }};
    }

    static std::string ShotPath(const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::path(VORN_BINARY_DIR) / "shots" / "room";
        std::filesystem::create_directories(folder);
        return (folder / (name + ".png")).string();
    }
    static engine::PixelBuffer Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(ShotPath(name));
        return target.ReadPixels();
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = engine::ScreenDriver::Find(path);
        if (!object) return "<missing " + path + ">";
        auto* text = object->GetComponentInChildren<engine::Text>(true);
        return text ? text->GetText() : "<no text>";
    }
    // The colour in the middle of an object's left edge area.
    static engine::Rgba8 PixelOf(const engine::PixelBuffer& pixels, const std::string& path) {
        const auto rect = engine::ScreenDriver::GetWorldRect(path);
        EXPECT_TRUE(rect) << path;
        const int x = rect ? static_cast<int>(rect->x + 16) : 0;
        const int y = rect ? static_cast<int>(rect->y + rect->height / 2) : 0;
        return pixels.GetPixel(x, pixels.GetHeight() - 1 - y);
    }
    static bool SameColour(engine::Rgba8 a, engine::Rgba8 b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }

  private:
    std::vector<int> script_ = {0, 1, 2, 3, 1, 0, 2, 1};
    std::size_t step_ = 0;
};

TEST_F(RoomOfflinePictureTest, ARoundFromTheBankToTheMarkedAnswerAndTheEnd) {
    Enter(4);
    ASSERT_FALSE(Msg::IsOpen()) << Msg::GetText();
    ASSERT_TRUE(UntilAnswerOpen());
    driver->StepSeconds(0.5);
    // What the bank line says is what the player reads, options placed.
    const JSON round = room->questions[0];
    ASSERT_EQ(round["question"], "Quanto vale \\(\\frac{1}{2} + \\frac{1}{4}\\)?");
    EXPECT_EQ(round["correct_option"].AsInt(), 1);
    EXPECT_EQ(TextAt("UI/Game/top/questionText"), round["question"].Str());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextAt(OptionButton(i) + "/Text"), round["options"][i].Str()) << i;
    }
    const engine::PixelBuffer open = Draw("round1_options");

    const int correct = CorrectOption();
    Answer(true);
    driver->StepSeconds(0.4);
    const engine::PixelBuffer right = Draw("round1_right");
    // The right button changed colour; the others kept theirs.
    EXPECT_FALSE(
        SameColour(PixelOf(open, OptionButton(correct)), PixelOf(right, OptionButton(correct))));
    const int other = (correct + 1) % 3;
    EXPECT_TRUE(
        SameColour(PixelOf(open, OptionButton(other)), PixelOf(right, OptionButton(other))));

    ASSERT_TRUE(UntilAnswerOpen());
    driver->StepSeconds(0.5);
    Answer(false);
    driver->StepSeconds(0.4);
    Draw("round2_wrong");

    Play("R");
    // The last round's banner, mid-clip.
    ASSERT_TRUE(driver->RunUntil([this] { return room->roundNum == 3; }, 5));
    driver->StepSeconds(0.6);
    EXPECT_EQ(TextAt("UI/Game/top/roundDisplay"), "Última\nRodada");
    Draw("round4_banner");

    Play("R");
    ASSERT_TRUE(driver->RunUntil([] { return Game::state() == GameState::ENDING; }, 5));
    driver->StepSeconds(1.0);
    EXPECT_EQ(TextAt("UI/Game/top/roundDisplay"), "Partida\nEncerrada");
    Draw("end_message");
    EXPECT_EQ(room->score, 30);
}

}  // namespace
}  // namespace vorn::test
