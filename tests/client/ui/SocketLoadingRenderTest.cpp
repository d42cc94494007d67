// The channel's overlay drawn offscreen over a light screen: a dark disc with
// the spinner near the top once faded in, nothing once faded out, and the
// rest of the screen untouched. The pictures are kept in the build folder for
// looking at.

#include <gtest/gtest.h>

#include <string>

#include "client/net/SocketServer.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Image.h"
#include "tests/client/ui/OverlayTreeFixture.h"

namespace vorn::test {
namespace {

class SocketLoadingRenderTest : public OverlayTreeTest {
  protected:
    void SetUp() override {
        OverlayTreeTest::SetUp();
        BuildTree({"ui/SocketLoadingScreen.json"});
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
    static int Brightness(const engine::PixelBuffer& pixels, int x, int yFromTop) {
        const engine::Rgba8 p = pixels.GetPixel(x, yFromTop);
        return (p.r + p.g + p.b) / 3;
    }
};

TEST_F(SocketLoadingRenderTest, ADarkDiscNearTheTopOnlyWhileShown) {
    // The disc's rim (its centre is 150 units below the top), clear of the
    // spinner, and a point far from it.
    const int rimX = 360 + 52;
    const int rimY = 150;
    EXPECT_GT(Brightness(Draw("socket_loading_closed"), rimX, rimY), 200);

    Global::OpenScreen(SocketServer::LOADING_SCREEN);
    driver->StepSeconds(1.0);
    const engine::PixelBuffer shown = Draw("socket_loading_shown");
    EXPECT_LT(Brightness(shown, rimX, rimY), 150);
    EXPECT_GT(Brightness(shown, 360, 900), 200);

    Global::CloseScreen(SocketServer::LOADING_SCREEN);
    driver->StepSeconds(0.6);
    EXPECT_GT(Brightness(Draw("socket_loading_faded"), rimX, rimY), 200);
}

}  // namespace
}  // namespace vorn::test
