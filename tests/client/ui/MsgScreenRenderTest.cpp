// The message box and the loading overlay drawn offscreen: the box is a
// light panel over a darkened screen, and the overlay's veil darkens
// everything once it has faded in. The pictures are kept in the build folder
// for looking at.

#include <gtest/gtest.h>

#include <string>

#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Image.h"
#include "tests/client/ui/OverlayTreeFixture.h"

namespace vorn::test {
namespace {

class MsgScreenRenderTest : public OverlayTreeTest {
  protected:
    void SetUp() override {
        OverlayTreeTest::SetUp();
        BuildTree({"ui/Msg.json", "ui/LoadingScreen.json", "ui/LockScreen.json"});
        // A light Home behind the overlays.
        auto* bg = home->AddComponent<engine::Image>();
        bg->SetColor(engine::Color{0.93f, 0.94f, 0.98f, 1.f});
        ScreenUI::OpenRootScreen("Home");
        driver->StepFrames(1);
    }
    engine::PixelBuffer Draw(const std::string& name) {
        engine::OffscreenTarget target(720, 1280);
        engine::Renderer renderer(target);
        renderer.Render();
        target.SavePng(std::string(VORN_BINARY_DIR) + "/" + name + ".png");
        return target.ReadPixels();
    }
    static int Brightness(const engine::PixelBuffer& pixels, int x, int yFromBottom) {
        const engine::Rgba8 p = pixels.GetPixel(x, pixels.GetHeight() - 1 - yFromBottom);
        return (p.r + p.g + p.b) / 3;
    }
};

TEST_F(MsgScreenRenderTest, TheBoxIsALightPanelOverADarkenedScreen) {
    Msg::Confirm("Sair do jogo", "Deseja mesmo sair? Seu progresso fica salvo.");
    driver->StepSeconds(0.5);
    const engine::PixelBuffer pixels = Draw("msg_confirm");
    ASSERT_EQ(pixels.GetWidth(), 720);
    const engine::Rect box =
        engine::ScreenDriver::GetWorldRect(*MsgScreen::instance()->boxMsg->GetGameObject());
    // Inside the panel, clear of its edge and of the texts.
    EXPECT_GT(
        Brightness(pixels, static_cast<int>(box.x + 30), static_cast<int>(box.y + box.height / 2)),
        230);
    // The shade over Home, far from the box.
    EXPECT_LT(Brightness(pixels, 20, 20), 120);
}

TEST_F(MsgScreenRenderTest, TheLoadingVeilDarkensTheScreenOnceFadedIn) {
    Global::LoadScreen(true);
    driver->StepFrames(2);
    EXPECT_GT(Brightness(Draw("loading_start"), 20, 20), 200);
    driver->StepSeconds(1.5);
    EXPECT_LT(Brightness(Draw("loading_shown"), 20, 20), 120);
}

}  // namespace
}  // namespace vorn::test
