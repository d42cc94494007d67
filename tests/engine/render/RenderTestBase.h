#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/picture/Texture.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/text/PixelBuffer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// A screen of kWidth x kHeight pixels drawn offscreen: a root canvas at
// scale 1 (world units are pixels) and a renderer clearing to black.
// Rectangles are placed by their lower-left corner in screen pixels (y up);
// pixels are read back by world position.
class RenderTest : public EngineTest {
  protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;
    static constexpr engine::Rgba8 kBlack{0, 0, 0, 255};
    static constexpr engine::Rgba8 kWhite{255, 255, 255, 255};

    void SetUp() override {
        EngineTest::SetUp();
        scene = engine::World::CreateScene("render");
        screen = scene->CreateObject("Screen");
        screen->GetTransform()->SetRootRect({kWidth, kHeight}, 1.f);
        screen->AddComponent<engine::Canvas>();
        target = std::make_unique<engine::OffscreenTarget>(kWidth, kHeight);
        ASSERT_TRUE(target->IsValid());
        renderer = std::make_unique<engine::Renderer>(*target);
    }

    void TearDown() override {
        renderer.reset();
        target.reset();
        EngineTest::TearDown();
    }

    // A child of `parent` with its lower-left corner at (x, y) of the
    // parent's rectangle and the given size.
    static engine::GameObject* Place(engine::GameObject* parent, const std::string& name, float x,
                                     float y, float width, float height) {
        engine::GameObject* object = parent->CreateChild(name);
        engine::RectTransform* rect = object->GetTransform();
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition({x, y});
        rect->SetSizeDelta({width, height});
        return object;
    }

    // A plain image (no sprite: its colour fills the rectangle).
    static engine::Image* Box(engine::GameObject* parent, const std::string& name, float x, float y,
                              float width, float height, engine::Color color) {
        auto* image = Place(parent, name, x, y, width, height)->AddComponent<engine::Image>();
        image->SetColor(color);
        return image;
    }

    // A texture of `width` x `height` pixels painted by `paint(x, y)`, rows from the top.
    template <class Paint>
    static std::shared_ptr<const engine::Texture> MakeTexture(int width, int height, Paint paint) {
        std::vector<std::uint8_t> rgba;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const engine::Rgba8 p = paint(x, y);
                rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
            }
        }
        return engine::Texture::FromPixels(width, height, std::move(rgba), "test");
    }

    // Draws a frame (whatever changed) and reads it back.
    engine::PixelBuffer Draw() {
        renderer->Invalidate();
        renderer->Render();
        return target->ReadPixels();
    }

    // The pixel covering world point (x, y).
    static engine::Rgba8 At(const engine::PixelBuffer& frame, float x, float y) {
        return frame.GetPixel(static_cast<int>(std::floor(x)),
                              frame.GetHeight() - 1 - static_cast<int>(std::floor(y)));
    }

    static bool Near(engine::Rgba8 got, engine::Rgba8 want, int tolerance = 2) {
        return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
               std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance;
    }

    static std::string Show(engine::Rgba8 p) {
        return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) +
               ", " + std::to_string(p.a) + ")";
    }

    engine::Scene* scene = nullptr;
    engine::GameObject* screen = nullptr;
    std::unique_ptr<engine::OffscreenTarget> target;
    std::unique_ptr<engine::Renderer> renderer;
};

#define EXPECT_PIXEL(frame, x, y, want)                                                   \
    EXPECT_TRUE(Near(At(frame, x, y), want)) << "at (" << (x) << ", " << (y) << "): got " \
                                             << Show(At(frame, x, y)) << ", want " << Show(want)

}  // namespace vorn::test
