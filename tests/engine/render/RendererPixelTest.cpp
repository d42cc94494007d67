#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RenderTestBase.h"

namespace vorn::test {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::ImageType;
using engine::PixelBuffer;
using engine::Rgba8;

constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

using RendererPixelTest = RenderTest;

TEST_F(RendererPixelTest, AnEmptySceneShowsTheClearColour) {
    renderer->SetClearColor({0.f, 0.f, 1.f, 1.f});
    const PixelBuffer frame = Draw();
    EXPECT_PIXEL(frame, 0, 0, kBlue);
    EXPECT_PIXEL(frame, kWidth - 1, kHeight - 1, kBlue);
}

// A 30 x 30 picture with 10-pixel borders: white corners, grey edges, a
// black centre. Sliced over 100 x 60 at (20, 30) and tinted, the corners
// keep 10 x 10 pixels, the edges stretch along their side only.
TEST_F(RendererPixelTest, ATintedSlicedImageKeepsItsCornersAndStretchesItsEdges) {
    auto texture = MakeTexture(30, 30, [](int x, int y) {
        const bool edgeX = x < 10 || x >= 20;
        const bool edgeY = y < 10 || y >= 20;
        if (edgeX && edgeY) return Rgba8{255, 255, 255, 255};
        if (edgeX || edgeY) return Rgba8{128, 128, 128, 255};
        return Rgba8{0, 0, 0, 255};
    });
    auto sprite = engine::Sprite::Create("panel", texture, {10, 10, 10, 10});
    Image* panel = Box(screen, "Panel", 20, 30, 100, 60, {1.f, 0.5f, 0.f, 1.f});
    panel->SetSprite(sprite);
    panel->SetType(ImageType::Sliced);
    renderer->SetClearColor({0.f, 0.f, 1.f, 1.f});
    const PixelBuffer frame = Draw();

    const Rgba8 corner{255, 128, 0, 255};
    const Rgba8 edge{128, 64, 0, 255};
    const Rgba8 centre{0, 0, 0, 255};
    struct Probe {
        float x, y;
        Rgba8 want;
        const char* what;
    };
    const Probe probes[] = {
        {22, 32, corner, "lower-left corner"},   {28, 38, corner, "lower-left corner, inner end"},
        {117, 87, corner, "upper-right corner"}, {112, 32, corner, "lower-right corner"},
        {22, 82, corner, "upper-left corner"},   {32, 32, edge, "bottom edge just past the corner"},
        {70, 35, edge, "bottom edge, middle"},   {25, 60, edge, "left edge, middle"},
        {70, 87, edge, "top edge, middle"},      {42, 42, centre, "centre"},
        {108, 78, centre, "centre, far end"},    {18, 60, kBlue, "left of the image"},
        {70, 92, kBlue, "above the image"},      {122, 60, kBlue, "right of the image"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_PIXEL(frame, p.x, p.y, p.want);
    }
}

TEST_F(RendererPixelTest, ASlicedImageSmallerThanItsBordersShrinksThemInProportion) {
    auto texture = MakeTexture(20, 20, [](int x, int) {
        return x < 10 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 255};
    });
    Image* image = Box(screen, "Thin", 50, 50, 10, 40, Color::White());
    image->SetSprite(engine::Sprite::Create("halves", texture, {10, 0, 10, 0}));
    image->SetType(ImageType::Sliced);
    const PixelBuffer frame = Draw();
    // The 10 + 10 pixel borders share the 10 pixels: five each.
    EXPECT_PIXEL(frame, 51, 70, kRed);
    EXPECT_PIXEL(frame, 53, 70, kRed);
    EXPECT_PIXEL(frame, 56, 70, kGreen);
    EXPECT_PIXEL(frame, 58, 70, kGreen);
    EXPECT_PIXEL(frame, 61, 70, kBlack);
}

TEST_F(RendererPixelTest, CanvasGroupOpacityMultipliesDownTheTree) {
    GameObject* outer = Place(screen, "Outer", 0, 0, kWidth, kHeight);
    outer->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    Box(outer, "Half", 10, 10, 40, 40, Color::White());
    GameObject* inner = Place(outer, "Inner", 0, 0, kWidth, kHeight);
    inner->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    Box(inner, "Quarter", 60, 10, 40, 40, Color::White());
    // A group that ignores its parents counts alone.
    GameObject* alone = Place(inner, "Alone", 0, 0, kWidth, kHeight);
    auto* group = alone->AddComponent<engine::CanvasGroup>();
    group->SetIgnoreParentGroups(true);
    Box(alone, "Full", 110, 10, 40, 40, Color::White());
    // The image's own alpha multiplies in too.
    Box(outer, "HalfOfHalf", 160, 10, 30, 40, {1.f, 1.f, 1.f, 0.5f});

    const PixelBuffer frame = Draw();
    EXPECT_PIXEL(frame, 30, 30, (Rgba8{128, 128, 128, 255}));
    EXPECT_PIXEL(frame, 80, 30, (Rgba8{64, 64, 64, 255}));
    EXPECT_PIXEL(frame, 130, 30, kWhite);
    EXPECT_PIXEL(frame, 175, 30, (Rgba8{64, 64, 64, 255}));
}

// A viewport (50, 50, 100 x 100) with a mask over a list of five rows, 40
// high, starting 20 below the viewport's top and running out of its bottom.
TEST_F(RendererPixelTest, AMaskCutsAListToItsViewport) {
    renderer->SetClearColor({0.f, 0.f, 1.f, 1.f});
    GameObject* viewport = Place(screen, "Viewport", 50, 50, 100, 100);
    viewport->AddComponent<engine::Mask>()->SetShowMaskGraphic(false);
    viewport->AddComponent<Image>();  // the mask's graphic, hidden
    GameObject* content = Place(viewport, "Content", 0, -120, 100, 240);
    for (int i = 0; i < 5; ++i) {
        // Row 0 at the top; alternating red and green.
        Box(content, "Row" + std::to_string(i), -30, 200 - 48 * i, 160, 40,
            i % 2 == 0 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1});
    }
    const PixelBuffer frame = Draw();
    // Row 0 spans world y 130..170: drawn up to the viewport's top (150).
    EXPECT_PIXEL(frame, 100, 140, kRed);
    EXPECT_PIXEL(frame, 100, 149, kRed);
    EXPECT_PIXEL(frame, 100, 151, kBlue);
    EXPECT_PIXEL(frame, 100, 165, kBlue);
    // Row 1 (y 82..122) is wholly inside, but cut at the viewport's sides.
    EXPECT_PIXEL(frame, 100, 100, kGreen);
    EXPECT_PIXEL(frame, 51, 100, kGreen);
    EXPECT_PIXEL(frame, 48, 100, kBlue);
    EXPECT_PIXEL(frame, 152, 100, kBlue);
    // Row 3 (y -14..26) lies below the viewport: nothing of it shows.
    EXPECT_PIXEL(frame, 100, 10, kBlue);
    // Not a pixel outside the viewport is touched.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (x >= 50 && x < 150 && y >= 50 && y < 150) continue;
            const Rgba8 p = At(frame, static_cast<float>(x), static_cast<float>(y));
            ASSERT_TRUE(Near(p, kBlue, 0)) << "at (" << x << ", " << y << "): " << Show(p);
        }
    }
}

TEST_F(RendererPixelTest, AMaskThatShowsItsGraphicDrawsItUnclipped) {
    GameObject* viewport = Place(screen, "Viewport", 50, 50, 100, 100);
    viewport->AddComponent<engine::Mask>();
    viewport->AddComponent<Image>()->SetColor({0, 1, 0, 1});
    Box(viewport, "Wide", -40, 40, 180, 20, {1, 0, 0, 1});
    const PixelBuffer frame = Draw();
    EXPECT_PIXEL(frame, 60, 60, kGreen);   // the viewport's own graphic
    EXPECT_PIXEL(frame, 100, 100, kRed);   // the child, inside
    EXPECT_PIXEL(frame, 20, 100, kBlack);  // the child, cut
}

TEST_F(RendererPixelTest, TextIsDrawnInsideItsRectangle) {
    const engine::Rect box{40, 80, 120, 40};
    GameObject* label = Place(screen, "Label", box.x, box.y, box.width, box.height);
    auto* text = label->AddComponent<engine::Text>();
    text->SetText("Olá, mundo");
    text->SetFontSize(20);
    text->SetAlignment(engine::TextAnchor::MiddleCenter);
    const PixelBuffer frame = Draw();

    int inside = 0;
    float minX = kWidth, maxX = 0, minY = kHeight, maxY = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba8 p = At(frame, static_cast<float>(x), static_cast<float>(y));
            if (p.r < 64) continue;
            const bool in = box.Contains({x + 0.5f, y + 0.5f});
            ASSERT_TRUE(in) << "ink outside the text's rectangle at (" << x << ", " << y << ")";
            ++inside;
            minX = std::min<float>(minX, x), maxX = std::max<float>(maxX, x);
            minY = std::min<float>(minY, y), maxY = std::max<float>(maxY, y);
        }
    }
    EXPECT_GT(inside, 100);
    // Centred both ways, to within a few pixels.
    EXPECT_NEAR((minX + maxX) / 2, box.x + box.width / 2, 4);
    EXPECT_NEAR((minY + maxY) / 2, box.y + box.height / 2, 5);
    // Drawn in the text's colour.
    text->SetColor({1, 0, 0, 1});
    const PixelBuffer red = Draw();
    bool anyRed = false, anyWhite = false;
    for (int y = 0; y < red.GetHeight(); ++y) {
        for (int x = 0; x < red.GetWidth(); ++x) {
            const Rgba8 p = red.GetPixel(x, y);
            anyRed = anyRed || (p.r > 200 && p.g < 10);
            anyWhite = anyWhite || (p.g > 64);
        }
    }
    EXPECT_TRUE(anyRed);
    EXPECT_FALSE(anyWhite);
}

TEST_F(RendererPixelTest, TextFollowsTheScreenScale) {
    // The same text at twice the scale draws twice as tall.
    auto inkHeight = [&](float scale) {
        screen->GetTransform()->SetRootRect({kWidth / scale, kHeight / scale}, scale);
        const PixelBuffer frame = Draw();
        int top = -1, bottom = -1;
        for (int y = 0; y < frame.GetHeight(); ++y) {
            for (int x = 0; x < frame.GetWidth(); ++x) {
                if (frame.GetPixel(x, y).r > 128) {
                    if (top < 0) top = y;
                    bottom = y;
                }
            }
        }
        return bottom - top + 1;
    };
    GameObject* label = Place(screen, "Label", 0, 0, 100, 100);
    auto* text = label->AddComponent<engine::Text>();
    text->SetText("H");
    text->SetFontSize(20);
    const int single = inkHeight(1.f);
    const int twice = inkHeight(2.f);
    EXPECT_GT(single, 8);
    EXPECT_NEAR(twice, 2 * single, 2);
}

// A 60 x 20 bar, pivot at its lower-left corner (100, 100), whose picture
// is red in its upper-right quarter: the rotation carries that corner.
TEST_F(RendererPixelTest, RotationTurnsTheRectangleAboutItsPivot) {
    auto texture = MakeTexture(4, 4, [](int x, int y) {
        return x >= 2 && y < 2 ? Rgba8{255, 0, 0, 255} : Rgba8{255, 255, 255, 255};
    });
    struct Case {
        float degrees;
        engine::Vector2 redCorner;    // near the picture's upper-right corner
        engine::Vector2 whiteCorner;  // near its lower-right corner
        engine::Vector2 empty;        // where the bar would be unturned, or nothing
    };
    const Case cases[] = {
        {0, {157, 117}, {157, 103}, {100, 60}},
        {90, {83, 157}, {97, 157}, {130, 110}},
        {180, {43, 83}, {43, 97}, {130, 110}},
        {-90, {117, 43}, {103, 43}, {130, 110}},
    };
    Image* bar = Box(screen, "Bar", 100, 100, 60, 20, Color::White());
    bar->SetSprite(engine::Sprite::Create("corner", texture));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        bar->GetTransform()->SetLocalEulerAngles({0, 0, c.degrees});
        const PixelBuffer frame = Draw();
        EXPECT_PIXEL(frame, c.redCorner.x, c.redCorner.y, kRed);
        EXPECT_PIXEL(frame, c.whiteCorner.x, c.whiteCorner.y, kWhite);
        EXPECT_PIXEL(frame, c.empty.x, c.empty.y, kBlack);
    }
}

TEST_F(RendererPixelTest, ScaleAndAFortyFiveDegreeTurnPutTheCornerWhereTheMatrixSays) {
    // A 40 x 40 square centred at (100, 100), scaled by 1.5 and turned 45
    // degrees: its corners reach 30 * sqrt(2) = 42.4 from the centre along
    // the axes.
    GameObject* square = Place(screen, "Square", 80, 80, 40, 40);
    square->GetTransform()->SetPivot({0.5f, 0.5f});
    square->GetTransform()->SetAnchoredPosition({100, 100});
    square->GetTransform()->SetLocalScale({1.5f, 1.5f, 1.f});
    square->GetTransform()->SetLocalEulerAngles({0, 0, 45});
    square->AddComponent<Image>();
    const PixelBuffer frame = Draw();
    EXPECT_PIXEL(frame, 100, 140, kWhite);  // top corner
    EXPECT_PIXEL(frame, 140, 100, kWhite);  // right corner
    EXPECT_PIXEL(frame, 100, 145, kBlack);  // past it
    EXPECT_PIXEL(frame, 128, 128, kBlack);  // the unturned square's corner (130, 130)
    EXPECT_PIXEL(frame, 118, 118, kWhite);  // on the diagonal, inside
}

TEST_F(RendererPixelTest, ADisabledCanvasDrawsNothingBelowIt) {
    GameObject* panel = Place(screen, "Panel", 0, 0, kWidth, kHeight);
    auto* canvas = panel->AddComponent<engine::Canvas>();
    Box(panel, "Hidden", 10, 10, 50, 50, {1, 0, 0, 1});
    GameObject* nested = Place(panel, "Nested", 0, 0, kWidth, kHeight);
    nested->AddComponent<engine::Canvas>();
    Box(nested, "AlsoHidden", 100, 10, 50, 50, {0, 1, 0, 1});
    Box(screen, "Shown", 10, 100, 50, 50, {0, 0, 1, 1});

    PixelBuffer frame = Draw();
    EXPECT_PIXEL(frame, 30, 30, kRed);
    EXPECT_PIXEL(frame, 120, 30, kGreen);
    canvas->SetEnabled(false);
    frame = Draw();
    EXPECT_PIXEL(frame, 30, 30, kBlack);
    EXPECT_PIXEL(frame, 120, 30, kBlack);
    EXPECT_PIXEL(frame, 30, 120, kBlue);
}

TEST_F(RendererPixelTest, LaterSiblingsDrawOnTopAndSortingOrderDecidesBetweenLayers) {
    Box(screen, "Back", 20, 20, 100, 100, {1, 0, 0, 1});
    Image* front = Box(screen, "Front", 60, 60, 100, 100, {0, 1, 0, 1});
    PixelBuffer frame = Draw();
    EXPECT_PIXEL(frame, 40, 40, kRed);
    EXPECT_PIXEL(frame, 80, 80, kGreen);
    EXPECT_PIXEL(frame, 140, 140, kGreen);

    front->GetGameObject()->SetAsFirstSibling();
    frame = Draw();
    EXPECT_PIXEL(frame, 80, 80, kRed);

    // An overriding canvas with a lower order goes under the root layer,
    // whatever its place in the tree.
    auto* layer = front->GetGameObject()->AddComponent<engine::Canvas>();
    layer->SetOverrideSorting(true);
    layer->SetSortingOrder(-1);
    front->GetGameObject()->SetAsLastSibling();
    frame = Draw();
    EXPECT_PIXEL(frame, 80, 80, kRed);
    layer->SetSortingOrder(1);
    frame = Draw();
    EXPECT_PIXEL(frame, 80, 80, kGreen);
}

TEST_F(RendererPixelTest, FilledAndAspectKeepingImagesDrawPartOfTheirRectangle) {
    Image* bar = Box(screen, "Bar", 0, 0, 100, 20, Color::White());
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(engine::FillMethod::Horizontal);
    bar->SetFillAmount(0.25f);
    auto wide = MakeTexture(40, 20, [](int, int) { return Rgba8{255, 0, 0, 255}; });
    Image* fitted = Box(screen, "Fitted", 100, 100, 100, 100, Color::White());
    fitted->SetSprite(engine::Sprite::Create("wide", wide));
    fitted->SetPreserveAspect(true);
    const PixelBuffer frame = Draw();
    EXPECT_PIXEL(frame, 20, 10, kWhite);
    EXPECT_PIXEL(frame, 30, 10, kBlack);
    // 2:1 in a square, placed by the pivot (at the bottom): y 100..150.
    EXPECT_PIXEL(frame, 150, 102, kRed);
    EXPECT_PIXEL(frame, 150, 147, kRed);
    EXPECT_PIXEL(frame, 150, 153, kBlack);
    EXPECT_PIXEL(frame, 150, 180, kBlack);
    // With the pivot in the middle, the picture is centred: y 125..175.
    fitted->GetTransform()->SetPivot({0.5f, 0.5f});
    fitted->GetTransform()->SetAnchoredPosition({150, 150});
    const PixelBuffer centred = Draw();
    EXPECT_PIXEL(centred, 150, 122, kBlack);
    EXPECT_PIXEL(centred, 150, 127, kRed);
    EXPECT_PIXEL(centred, 150, 173, kRed);
    EXPECT_PIXEL(centred, 150, 178, kBlack);
}

TEST_F(RendererPixelTest, ARawImageShowsItsUvRectangleAndABrokenPictureShowsThePlaceholder) {
    auto halves = MakeTexture(2, 1, [](int x, int) { return x == 0 ? kRed : kGreen; });
    auto* raw = Place(screen, "Raw", 0, 0, 100, 100)->AddComponent<engine::RawImage>();
    raw->SetTexture(halves);
    raw->SetUvRect({0.5f, 0.f, 0.5f, 1.f});
    auto* broken = Place(screen, "Broken", 100, 100, 64, 64)->AddComponent<engine::RawImage>();
    broken->SetTexture(engine::Texture::FromBytes("not a picture at all"));
    ASSERT_TRUE(broken->GetTexture()->HasError());
    const PixelBuffer frame = Draw();
    EXPECT_PIXEL(frame, 10, 50, kGreen);
    EXPECT_PIXEL(frame, 90, 50, kGreen);
    // The checker: magenta at its upper-left square, grey beside it.
    EXPECT_PIXEL(frame, 102, 162, (Rgba8{255, 0, 255, 255}));
    EXPECT_PIXEL(frame, 111, 162, (Rgba8{96, 96, 96, 255}));
}

// An input field: Field (image) > Text, Placeholder.
class InputFieldDrawTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        GameObject* object = Place(screen, "Field", 20, 80, 160, 40);
        field = object->AddComponent<engine::InputField>();
        text = Place(object, "Text", 0, 0, 160, 40)->AddComponent<engine::Text>();
        text->SetFontSize(20);
        text->SetAlignment(engine::TextAnchor::MiddleLeft);
        placeholder = Place(object, "Placeholder", 0, 0, 160, 40)->AddComponent<engine::Text>();
        placeholder->SetText("Digite aqui");
        placeholder->SetFontSize(20);
        placeholder->SetAlignment(engine::TextAnchor::MiddleLeft);
        placeholder->SetColor({0, 1, 0, 1});
        field->SetTextComponent(text);
        field->SetPlaceholder(placeholder);
    }

    // Pixels whose colour is mostly `channel` (0 red, 1 green, 2 blue).
    static int Count(const PixelBuffer& frame, int channel) {
        int count = 0;
        for (int y = 0; y < frame.GetHeight(); ++y) {
            for (int x = 0; x < frame.GetWidth(); ++x) {
                const Rgba8 p = frame.GetPixel(x, y);
                const int c[3] = {p.r, p.g, p.b};
                if (c[channel] > 128 && c[(channel + 1) % 3] < 64 && c[(channel + 2) % 3] < 64) {
                    ++count;
                }
            }
        }
        return count;
    }

    // The right-most column with the text's white ink (or the caret).
    static int RightmostWhite(const PixelBuffer& frame) {
        int right = -1;
        for (int y = 0; y < frame.GetHeight(); ++y) {
            for (int x = 0; x < frame.GetWidth(); ++x) {
                const Rgba8 p = frame.GetPixel(x, y);
                if (p.r > 128 && p.g > 128 && p.b > 128) right = std::max(right, x);
            }
        }
        return right;
    }

    engine::InputField* field = nullptr;
    engine::Text* text = nullptr;
    engine::Text* placeholder = nullptr;
};

TEST_F(InputFieldDrawTest, ThePlaceholderShowsWhileTheFieldIsEmpty) {
    EXPECT_GT(Count(Draw(), 1), 20);
    field->SetText("abc");
    const PixelBuffer frame = Draw();
    EXPECT_EQ(Count(frame, 1), 0);
    EXPECT_GT(RightmostWhite(frame), 20);
}

TEST_F(InputFieldDrawTest, TheFocusedFieldShowsACaretWhereItStands) {
    field->SetText("abc");
    const int unfocused = RightmostWhite(Draw());
    field->ActivateInputField();
    ASSERT_TRUE(field->IsFocused());
    // The caret at the end stands right of the text.
    const int atEnd = RightmostWhite(Draw());
    EXPECT_GT(atEnd, unfocused);
    EXPECT_LE(atEnd, unfocused + 6);
    // At the start it stands at the left edge: the rightmost ink is the text again.
    field->SetCaretPosition(0);
    EXPECT_EQ(RightmostWhite(Draw()), unfocused);
    // An empty focused field shows its caret at the left edge with the placeholder.
    field->SetText("");
    const PixelBuffer empty = Draw();
    EXPECT_GT(Count(empty, 1), 20);
    const int caret = RightmostWhite(empty);
    EXPECT_GE(caret, 20);
    EXPECT_LE(caret, 24);
}

TEST_F(InputFieldDrawTest, APasswordFieldDrawsItsMask) {
    field->SetContentType(engine::InputContentType::Password);
    field->SetText("segredo");
    EXPECT_EQ(text->GetText(), "*******");
    EXPECT_GT(RightmostWhite(Draw()), 20);
}

}  // namespace
}  // namespace vorn::test
