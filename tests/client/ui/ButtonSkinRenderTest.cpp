// The app's own skins drawn offscreen: the rounded background takes the
// skin's colour, its corners stay clear, the border rings the button. The
// picture is written to the build folder for looking at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "client/ui/ButtonUI.h"
#include "engine/assets/Assets.h"
#include "engine/platform/Config.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "tests/client/ui/UiTestSupport.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

class ButtonSkinRenderTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        vorn::uitest::ResetUiStatics();
        engine::Config::Set("assets.dir", std::string(VORN_SOURCE_DIR) + "/assets");
    }
    void TearDown() override {
        vorn::uitest::ResetUiStatics();
        engine::Config::Reset();
        EngineTest::TearDown();
    }

    ButtonUI* AddButton(engine::GameObject* canvas, const char* skin, engine::Vector2 at) {
        engine::GameObject* object = canvas->CreateChild(skin);
        object->GetTransform()->SetAnchoredPosition(at);
        object->GetTransform()->SetSizeDelta({300, 100});
        object->SetActive(false);
        auto* button = object->AddComponent<ButtonUI>();
        button->skin = engine::Assets::Get<ButtonSkinData>(skin);
        button->text = skin;
        button->mainColor = button->skin->mainColor;
        button->secondColor = button->skin->secondColor;
        button->textColor = button->skin->textColor;
        button->fontSize = button->skin->fontSize;
        button->bg = button->skin->bg;
        object->SetActive(true);
        return button;
    }
};

int Distance(engine::Rgba8 a, engine::Rgba8 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST_F(ButtonSkinRenderTest, TheShippedSkinsDrawRoundedTintedButtons) {
    engine::Scene* scene = engine::World::CreateScene("Skins");
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->GetTransform()->SetRootRect({400, 400}, 1.f);
    AddButton(canvas, "Primary", {0, 120});
    AddButton(canvas, "Pink", {0, -20});
    AddButton(canvas, "Plain", {0, -150});
    Frame();

    engine::OffscreenTarget target(400, 400);
    engine::Renderer renderer(target);
    renderer.SetClearColor({0, 0, 0, 1});
    ASSERT_TRUE(renderer.Render());
    const engine::PixelBuffer pixels = target.ReadPixels();
    target.SavePng(std::string(VORN_BINARY_DIR) + "/button-skins.png");

    // Rows are top to bottom: the Primary button spans y 30..130 from the top.
    const engine::Rgba8 primary{0x5B, 0x62, 0xFF, 255};
    const engine::Rgba8 black{0, 0, 0, 255};
    EXPECT_LT(Distance(pixels.GetPixel(60, 80), primary), 12);  // left of the caption
    EXPECT_LT(Distance(pixels.GetPixel(51, 31), black), 12);    // outside the rounded corner
    EXPECT_LT(Distance(pixels.GetPixel(200, 20), black), 12);   // above the button
    // The caption is drawn in white over the middle.
    bool white = false;
    for (int x = 170; x < 230 && !white; ++x) {
        for (int y = 70; y < 90 && !white; ++y) {
            white = Distance(pixels.GetPixel(x, y), {255, 255, 255, 255}) < 40;
        }
    }
    EXPECT_TRUE(white);
    // Pink: its ring in the darker pink sticks out 7 below the bottom edge (y 270 from the top).
    const engine::Rgba8 pinkDark{0xB8, 0x1F, 0x5E, 255};
    EXPECT_LT(Distance(pixels.GetPixel(200, 274), pinkDark), 30);
}

}  // namespace
}  // namespace vorn::test
