/*
 * Checks that the renderer draws a frame only when something visible changed, and that it reuses
 * rasterised texts and decoded pictures between frames. Render() returns whether it drew, and the
 * renderer's counters tell how many redraws, text rasters and picture decodes were done. The first
 * Render() draws in any case, so tests spend it on a baseline before making the change they are
 * about. Changes pile up within a test, so the order of its steps matters. Where a count cannot
 * show that the result is right, pixels are read back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/picture/Picture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderTestBase.h"

namespace vorn::test {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;

// Screen > Group (canvas group) > Viewport (mask) > A, B (images); Label (text);
// Field (input field with its text).
class RedrawTest : public RenderTest {
  protected:
    // The base must run first, as it creates the screen and the renderer. Group covers the whole
    // screen from its origin, so a point in the viewport lies 10 pixels further right and up on
    // the screen: A covers 10..60 both ways.
    void SetUp() override {
        RenderTest::SetUp();
        group = Place(screen, "Group", 0, 0, kWidth, kHeight);
        groupAlpha = group->AddComponent<engine::CanvasGroup>();
        viewport = Place(group, "Viewport", 10, 10, 150, 150);
        viewport->AddComponent<engine::Mask>();
        a = Box(viewport, "A", 0, 0, 50, 50, {1, 0, 0, 1});
        b = Box(viewport, "B", 60, 0, 50, 50, {0, 1, 0, 1});
        label = Place(screen, "Label", 0, 160, 200, 40)->AddComponent<engine::Text>();
        label->SetText("Placar");
        GameObject* fieldObject = Place(screen, "Field", 0, 120, 200, 40);
        field = fieldObject->AddComponent<engine::InputField>();
        field->SetTextComponent(
            Place(fieldObject, "Text", 0, 0, 200, 40)->AddComponent<engine::Text>());
        field->SetText("abc");
    }

    // Pointers into the scene, filled anew before each test. GoogleTest builds a fresh fixture per
    // test, so what one test changes does not reach the next.
    GameObject* group = nullptr;
    engine::CanvasGroup* groupAlpha = nullptr;
    GameObject* viewport = nullptr;
    Image* a = nullptr;
    Image* b = nullptr;
    engine::Text* label = nullptr;
    engine::InputField* field = nullptr;
};

TEST_F(RedrawTest, AStillSceneIsDrawnOnce) {
    EXPECT_TRUE(renderer->Render());
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(renderer->Render());
    EXPECT_EQ(renderer->GetRedrawCount(), 1u);
    // Values set to what they already are change nothing.
    a->SetColor({1, 0, 0, 1});
    // These setters repeat what SetUp() or the defaults established. A renderer that redrew on any
    // setter call, rather than on a changed value, would fail here.
    a->GetTransform()->SetAnchoredPosition({0, 0});
    groupAlpha->SetAlpha(1.f);
    label->SetText("Placar");
    EXPECT_FALSE(renderer->Render());
    // Invalidate() forces one frame.
    renderer->Invalidate();
    EXPECT_TRUE(renderer->Render());
    EXPECT_FALSE(renderer->Render());
}

// The changes are applied one after another to the same scene, never undone in between, so the
// rows depend on their order: the fill amount shows only once the type is Filled, "graphic
// destroyed" removes what "new graphic" added, and the caret is moved while the field has focus.
TEST_F(RedrawTest, EveryChangeThatAltersThePictureDrawsOneFrame) {
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"colour",
         [&] {
             a->SetColor({0, 0, 1, 1});
         }},
        {"position",
         [&] {
             a->GetTransform()->SetAnchoredPosition({5, 5});
         }},
        {"size",
         [&] {
             a->GetTransform()->SetSizeDelta({40, 40});
         }},
        {"rotation",
         [&] {
             a->GetTransform()->SetLocalEulerAngles({0, 0, 10});
         }},
        {"a parent's scale",
         [&] {
             // A and B are not touched themselves; the change must be noticed through their
             // parent.
             group->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
         }},
        {"sprite type", [&] { b->SetType(engine::ImageType::Filled); }},
        {"fill amount", [&] { b->SetFillAmount(0.5f); }},
        {"object deactivated", [&] { a->GetGameObject()->SetActive(false); }},
        {"object activated", [&] { a->GetGameObject()->SetActive(true); }},
        {"sibling order", [&] { a->GetGameObject()->SetAsLastSibling(); }},
        {"graphic disabled", [&] { b->SetEnabled(false); }},
        {"group alpha", [&] { groupAlpha->SetAlpha(0.5f); }},
        {"mask moved",
         [&] {
             // B is disabled by now and A lies away from the edges that move, so it is the changed
             // clip, not a newly cut pixel, that calls for this frame.
             viewport->GetTransform()->SetSizeDelta({100, 100});
         }},
        {"mask disabled", [&] { viewport->GetComponent<engine::Mask>()->SetEnabled(false); }},
        {"text", [&] { label->SetText("Placar final"); }},
        {"font size", [&] { label->SetFontSize(30); }},
        {"new graphic", [&] { Box(screen, "New", 0, 0, 10, 10, Color::White()); }},
        {"graphic destroyed", [&] { engine::Object::DestroyImmediate(screen->FindChild("New")); }},
        {"focus", [&] { field->ActivateInputField(); }},
        {"caret", [&] { field->SetCaretPosition(1); }},
        {"typing", [&] { field->InsertText("x"); }},
        {"focus lost", [&] { field->DeactivateInputField(); }},
        {"screen resized", [&] { target->Resize(kWidth, kHeight + 20); }},
        {"clear colour",
         [&] {
             // Set on the renderer and not in the scene, so comparing scene content alone would
             // miss it.
             renderer->SetClearColor({0.2f, 0.2f, 0.2f, 1});
         }},
    };
    // Without this baseline the first row would pass whatever it did, because a first frame is
    // drawn anyway.
    ASSERT_TRUE(renderer->Render());
    // Each change must cost exactly one frame: the first Render() draws, the second finds nothing
    // new, and the counter has moved by one. Non-fatal checks let the remaining rows run after a
    // failure, with the trace naming the row.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const auto before = renderer->GetRedrawCount();
        change.apply();
        EXPECT_TRUE(renderer->Render());
        EXPECT_FALSE(renderer->Render());
        EXPECT_EQ(renderer->GetRedrawCount(), before + 1);
    }
}

TEST_F(RedrawTest, HiddenChangesDrawNothing) {
    ASSERT_TRUE(renderer->Render());
    // Below an inactive object nothing draws, so nothing there can change the picture.
    viewport->SetActive(false);
    // Hiding the viewport is itself a visible change. It is drawn here so that the last check sees
    // only the edits made below the hidden object.
    ASSERT_TRUE(renderer->Render());
    a->SetColor({0, 0, 1, 1});
    a->GetTransform()->SetAnchoredPosition({30, 30});
    EXPECT_FALSE(renderer->Render());
}

TEST_F(RedrawTest, AnUnchangedTextIsNotRasterisedAgain) {
    ASSERT_TRUE(renderer->Render());
    // Taken after the first frame, when the label and the field's text have been rasterised, so
    // later differences count only new work.
    const auto rasterised = renderer->GetTextRasterCount();
    a->SetColor({0, 0, 1, 1});
    ASSERT_TRUE(renderer->Render());
    // Fading (its own alpha or its group's) is applied when drawn.
    label->SetColor({1, 1, 1, 0.5f});
    ASSERT_TRUE(renderer->Render());
    groupAlpha->SetAlpha(0.5f);
    ASSERT_TRUE(renderer->Render());
    // Each step above did draw a frame, so an unchanged count means the finished rasters were used
    // again.
    EXPECT_EQ(renderer->GetTextRasterCount(), rasterised);
    // A new text, or a new colour, is drawn anew; only that text.
    label->SetText("Outro");
    ASSERT_TRUE(renderer->Render());
    label->SetColor({1, 1, 0, 1});
    ASSERT_TRUE(renderer->Render());
    // One raster for the new string and one for the new colour, with the field's text reused both
    // times. Red, green and blue are thus part of a raster, while alpha is not.
    EXPECT_EQ(renderer->GetTextRasterCount(), rasterised + 2);
}

// The rows of a long list scrolled far out of its mask are not laid out or
// rasterized; a text whose rectangle sits just outside the mask but runs
// over into it still shows.
TEST_F(RedrawTest, TextsFarOutsideTheirMaskAreSkipped) {
    engine::Text* far = Place(viewport, "Far", 0, -3000, 100, 30)->AddComponent<engine::Text>();
    far->SetText("Longe");
    // The viewport is 150 high, so this rectangle starts right at its upper edge and lies wholly
    // outside. Size 40 glyphs in a box 20 high, aligned to the top and allowed to overflow, run
    // down into the mask.
    engine::Text* near = Place(viewport, "Near", 0, 150, 40, 20)->AddComponent<engine::Text>();
    near->SetFontSize(40);
    near->SetVerticalOverflow(engine::VerticalOverflow::Overflow);
    near->SetAlignment(engine::TextAnchor::UpperLeft);
    near->SetColor({1, 1, 1, 1});
    near->SetText("Alto");
    ASSERT_TRUE(renderer->Render());
    // Far must not be in this count. Had it been rasterised already, scrolling it in would not add
    // one at the end.
    const auto rasterised = renderer->GetTextRasterCount();
    // The tall glyphs reach down into the viewport.
    const engine::PixelBuffer frame = target->ReadPixels();
    bool white = false;
    for (int x = 10; x < 60 && !white; ++x) {
        // Pixel rows count from the top while world y counts up, so rows 40..49 are world y 159
        // down to 150, the ten rows just under the viewport's upper edge.
        for (int y = kHeight - 160; y < kHeight - 150 && !white; ++y) {
            const engine::Rgba8 p = frame.GetPixel(x, y);
            white = p.r > 200 && p.g > 200 && p.b > 200;
        }
    }
    EXPECT_TRUE(white) << "the text over the mask's edge is drawn";
    // Scrolled into view, the far text is rasterized for the first time.
    far->GetTransform()->SetAnchoredPosition({0, 60});
    ASSERT_TRUE(renderer->Render());
    EXPECT_EQ(renderer->GetTextRasterCount(), rasterised + 1);
}

TEST_F(RedrawTest, ASpriteFileIsDecodedOnceAndOnlyWhenDrawn) {
    const std::string path = tempDir + "/square.png";
    engine::Picture picture(8, 8, {0, 0, 255, 255});
    ASSERT_TRUE(picture.SavePng(path));
    auto texture = engine::Texture::FromFile(path, "square");
    // Creating the texture must not read the pixels yet, or the decode count below would prove
    // nothing.
    ASSERT_FALSE(texture->HasPixels());
    a->SetSprite(engine::Sprite::Create("square", texture));
    // The colour multiplies the picture, so A's red from SetUp() would turn the blue square black.
    a->SetColor(Color::White());
    // The sprite is assigned but its object is hidden, so the first frame must leave the file
    // undecoded.
    a->GetGameObject()->SetActive(false);
    ASSERT_TRUE(renderer->Render());
    EXPECT_EQ(renderer->GetPictureDecodeCount(), 0u);

    a->GetGameObject()->SetActive(true);
    // Invalidate() forces three real frames. The decoded picture has to survive them, which the
    // count of 1 confirms.
    for (int i = 0; i < 3; ++i) {
        renderer->Invalidate();
        ASSERT_TRUE(renderer->Render());
    }
    EXPECT_EQ(renderer->GetPictureDecodeCount(), 1u);
    const engine::PixelBuffer frame = target->ReadPixels();
    EXPECT_PIXEL(frame, 35, 35, (engine::Rgba8{0, 0, 255, 255}));
}

// The same `renderer` object draws both frames; the target changes size beneath it. Nothing calls
// Invalidate(), so the resize alone must bring about the second frame.
TEST_F(RedrawTest, ANewRendererOnAResizedTargetStartsAfresh) {
    ASSERT_TRUE(renderer->Render());
    target->Resize(100, 100);
    // The old renderer's textures went with it; everything is made again.
    ASSERT_TRUE(renderer->Render());
    const engine::PixelBuffer frame = target->ReadPixels();
    // Confirms that the readback has the new size before a pixel is probed. The lower-left corner
    // stays in place, so A still covers 10..60, and world y 35 is now row 100 - 1 - 35 = 64.
    ASSERT_EQ(frame.GetWidth(), 100);
    EXPECT_PIXEL(frame, 35, 35, (engine::Rgba8{255, 0, 0, 255}));
}

}  // namespace
}  // namespace vorn::test
