/*
 * Checks how image, raw image and text components work out their natural size, count their changes
 * and translate their settings. Each case adds the component it needs to the one object from
 * SetUp, and most share its sprite. The revision counters are compared by exact difference, so a
 * setter that counts a change twice, or counts a value that was already set, fails here.
 */
#include <gtest/gtest.h>

#include "engine/assets/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using engine::Vector2;

class GraphicTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        object = engine::World::CreateScene("ui")->CreateObject("Pic");
        // Four bytes for each of the 64 x 32 pixels, all zero, since the cases look at sizes and
        // not at content.
        auto texture =
            engine::Texture::FromPixels(64, 32, std::vector<std::uint8_t>(64 * 32 * 4), "t");
        // With 50 as the last argument, the 64 x 32 texture gets a natural size of 128 x 64, which
        // the first case relies on.
        sprite = engine::Sprite::Create("set/pic", texture, {8, 0, 8, 0}, 50.f);
    }

    engine::GameObject* object = nullptr;
    std::shared_ptr<const engine::Sprite> sprite;
};

TEST_F(GraphicTest, ImageNativeSizeComesFromTheSprite) {
    auto* image = object->AddComponent<engine::Image>();
    auto* rect = object->GetTransform();
    rect->SetAnchorMin({0.2f, 0.3f});
    rect->SetAnchorMax({0.8f, 0.9f});
    image->SetNativeSize();  // no sprite: nothing
    // The natural size is 0 x 0 without a sprite, so applying it would collapse the rectangle; the
    // call must leave the anchors alone.
    EXPECT_EQ(rect->GetAnchorMax(), Vector2(0.8f, 0.9f));
    EXPECT_EQ(image->GetNaturalSize(), Vector2(0, 0));

    image->SetSprite(sprite);
    EXPECT_EQ(image->GetNaturalSize(), Vector2(128, 64));
    image->SetNativeSize();
    // Anchors that lie apart add a share of the parent's size to the size delta. Pulling the
    // maximum onto the minimum makes the size delta the whole size, so 128 x 64 holds whatever the
    // parent measures.
    EXPECT_EQ(rect->GetAnchorMax(), Vector2(0.2f, 0.3f));
    EXPECT_EQ(rect->GetSizeDelta(), Vector2(128, 64));
    EXPECT_EQ(rect->GetRect().GetSize(), Vector2(128, 64));
}

TEST_F(GraphicTest, ImageDrawsSlicedOnlyWithABorder) {
    auto* image = object->AddComponent<engine::Image>();
    image->SetType(engine::ImageType::Sliced);
    EXPECT_FALSE(image->IsDrawnSliced());
    image->SetSprite(sprite);
    EXPECT_TRUE(image->IsDrawnSliced());
    EXPECT_EQ(image->GetBorder(), (engine::SpriteBorder{8, 0, 8, 0}));
    // Same texture, but no border is passed, so the image stops being drawn sliced although its
    // type is still Sliced.
    auto plain = engine::Sprite::Create("plain", sprite->GetTexture());
    image->SetSprite(plain);
    EXPECT_FALSE(image->IsDrawnSliced());
}

TEST_F(GraphicTest, RevisionsMoveOnRealChangesOnly) {
    auto* image = object->AddComponent<engine::Image>();
    auto revision = image->GetRevision();
    // White, no sprite and a fill of 1 are what a new image already has, so none of these three
    // calls may count.
    image->SetColor(engine::Color::White());
    image->SetSprite(nullptr);
    image->SetFillAmount(1.f);
    EXPECT_EQ(image->GetRevision(), revision);
    image->SetFillAmount(7.f);  // clamped to 1: no change
    EXPECT_EQ(image->GetRevision(), revision);
    image->SetFillAmount(0.5f);
    image->SetSprite(sprite);
    image->SetColor(engine::Color::Black());
    // One step each for the fill, the sprite and the colour.
    EXPECT_EQ(image->GetRevision(), revision + 3);
}

TEST_F(GraphicTest, TextLayoutRevisionIgnoresTheColour) {
    auto* text = object->AddComponent<engine::Text>();
    auto layout = text->GetLayoutRevision();
    auto drawing = text->GetRevision();
    text->SetColor(engine::Color::Black());
    // A colour changes what is drawn but not where the glyphs go, so only the drawing counter
    // moves and the layout can be kept.
    EXPECT_EQ(text->GetLayoutRevision(), layout);
    EXPECT_EQ(text->GetRevision(), drawing + 1);
    text->SetText("oi");
    text->SetText("oi");
    text->SetFontSize(text->GetFontSize());
    text->SetLineSpacing(1.5f);
    // The new text and the new line spacing count once each; the repeated text and the unchanged
    // font size add nothing.
    EXPECT_EQ(text->GetLayoutRevision(), layout + 2);
    text->SetFontSize(-3);
    EXPECT_EQ(text->GetFontSize(), 1);
    text->SetBestFitSizes(0, -5);
    EXPECT_EQ(text->GetBestFitMinSize(), 1);
    // Both limits are raised to at least 1, so 0 and -5 end as the range 1 to 1 and the maximum
    // does not fall below the minimum.
    EXPECT_EQ(text->GetBestFitMaxSize(), 1);
}

TEST_F(GraphicTest, TextAlignmentMapsOntoBothAxes) {
    using engine::HorizontalAlign;
    using engine::TextAnchor;
    using engine::VerticalAlign;
    struct Case {
        TextAnchor anchor;
        HorizontalAlign horizontal;
        VerticalAlign vertical;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, HorizontalAlign::Left, VerticalAlign::Top},
        {TextAnchor::UpperCenter, HorizontalAlign::Center, VerticalAlign::Top},
        {TextAnchor::UpperRight, HorizontalAlign::Right, VerticalAlign::Top},
        {TextAnchor::MiddleLeft, HorizontalAlign::Left, VerticalAlign::Middle},
        {TextAnchor::MiddleCenter, HorizontalAlign::Center, VerticalAlign::Middle},
        {TextAnchor::MiddleRight, HorizontalAlign::Right, VerticalAlign::Middle},
        {TextAnchor::LowerLeft, HorizontalAlign::Left, VerticalAlign::Bottom},
        {TextAnchor::LowerCenter, HorizontalAlign::Center, VerticalAlign::Bottom},
        {TextAnchor::LowerRight, HorizontalAlign::Right, VerticalAlign::Bottom},
    };
    auto* text = object->AddComponent<engine::Text>();
    for (const Case& c : cases) {
        text->SetAlignment(c.anchor);
        EXPECT_EQ(text->GetSettings().horizontalAlign, c.horizontal) << static_cast<int>(c.anchor);
        EXPECT_EQ(text->GetSettings().verticalAlign, c.vertical) << static_cast<int>(c.anchor);
        // Reading the anchor back must give the value that was set, so the nine anchors have to
        // stay distinct once split into two axes.
        EXPECT_EQ(text->GetAlignment(), c.anchor);
    }
}

TEST_F(GraphicTest, RawImageNaturalSizeIsTheShownPartOfItsTexture) {
    auto* raw = object->AddComponent<engine::RawImage>();
    EXPECT_EQ(raw->GetNaturalSize(), Vector2(0, 0));
    raw->SetTexture(sprite->GetTexture());
    EXPECT_EQ(raw->GetNaturalSize(), Vector2(64, 32));
    raw->SetUvRect({0.25f, 0, 0.5f, 0.5f});
    raw->SetNativeSize();
    // The shown part is half the texture each way: 64 x 0.5 = 32 and 32 x 0.5 = 16. The 0.25
    // offset only chooses which part is shown and does not enter the size.
    EXPECT_EQ(object->GetTransform()->GetSizeDelta(), Vector2(32, 16));
}

}  // namespace
}  // namespace vorn::test
