// Colour parsing, easing curves and object paths.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/core/Global.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/client/core/GlobalTestBase.h"

using namespace vorn;

namespace {

// Checks three groups of stateless helpers: hex colour parsing, two cubic easing curves and the
// path text of an object in the scene. The first two compare against tables of worked values, with
// an extra sweep over the curves' unit range, while the path test builds a small object tree.
class GlobalHelpersTest : public vorn::test::GlobalTest {};

TEST_F(GlobalHelpersTest, HexColorReadsRgbAndOptionalAlpha) {
    struct Case {
        const char* hex;
        int r, g, b, a;
    };
    // Markers are removed before the digits are counted, so "0x#00ff0x00" becomes "00ff00", pure
    // green. At least six digits are needed, and a bad digit in the alpha pair of an eight-digit
    // text spoils the whole colour. The sign in "-1b03e" must be refused although the text has six
    // characters.
    const Case cases[] = {
        {"#fdb03e", 253, 176, 62, 255},
        {"fdb03e", 253, 176, 62, 255},
        {"FDB03E", 253, 176, 62, 255},
        {"0xfdb03e", 253, 176, 62, 255},
        {"5b62ff80", 91, 98, 255, 128},
        {"#5B62FF80", 91, 98, 255, 128},
        // Every "0x" and "#" goes, wherever it is.
        {"0x#00ff0x00", 0, 255, 0, 255},
        {"##ff0000##", 255, 0, 0, 255},
        // Alpha only with exactly eight digits; the rest of other lengths is ignored.
        {"fdb03e8", 253, 176, 62, 255},
        {"fdb03e80ff", 253, 176, 62, 255},
        // Unreadable: transparent black.
        {"zz", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {"#", 0, 0, 0, 0},
        {"fdb03", 0, 0, 0, 0},
        {"fdb0 e", 0, 0, 0, 0},
        {"fdbg3e", 0, 0, 0, 0},
        {"fdb03ezz", 0, 0, 0, 0},
        {"-1b03e", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        const engine::Color color = Global::HexColor(c.hex);
        EXPECT_FLOAT_EQ(color.r, c.r / 255.f);
        EXPECT_FLOAT_EQ(color.g, c.g / 255.f);
        EXPECT_FLOAT_EQ(color.b, c.b / 255.f);
        EXPECT_FLOAT_EQ(color.a, c.a / 255.f);
    }
}

TEST_F(GlobalHelpersTest, EasingCurves) {
    struct Case {
        float value;
        bool clamp;
        float inOut;
        float inOutInv;
    };
    // Below one half the first curve is 4v³, so 0.25 gives 0.0625. The second is 4(v - 0.5)³ +
    // 0.5, so 0.25 gives 0.4375: steep at the ends and flat in the middle, not the functional
    // inverse of the first. Unclamped input simply continues the formulas, as 2 gives 5 and 14.
    const Case cases[] = {
        {0.f, false, 0.f, 0.f},
        {0.5f, false, 0.5f, 0.5f},
        {1.f, false, 1.f, 1.f},
        {0.25f, false, 0.0625f, 0.4375f},
        {0.75f, false, 0.9375f, 0.5625f},
        {-1.f, true, 0.f, 0.f},
        {2.f, true, 1.f, 1.f},
        {-1.f, false, -4.f, -13.f},
        {2.f, false, 5.f, 14.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.clamp ? " clamped" : ""));
        EXPECT_FLOAT_EQ(Global::EasingFunc_InOutCubic(c.value, c.clamp), c.inOut);
        EXPECT_FLOAT_EQ(Global::EasingFunc_InOutCubicInv(c.value, c.clamp), c.inOutInv);
    }
}

TEST_F(GlobalHelpersTest, EasingIsSymmetricAndMonotonicOnTheUnitRange) {
    // Starts below both curves' first value of 0, so the strict comparison also holds for i = 0.
    float lastInOut = -1.f;
    float lastInv = -1.f;
    for (int i = 0; i <= 64; ++i) {
        // Steps of 1/64 are exact in a float, so 1 - v adds no rounding of its own.
        const float v = i / 64.f;
        const float inOut = Global::EasingFunc_InOutCubic(v, false);
        const float inv = Global::EasingFunc_InOutCubicInv(v, false);
        EXPECT_GT(inOut, lastInOut) << v;
        EXPECT_GT(inv, lastInv) << v;
        EXPECT_NEAR(inOut + Global::EasingFunc_InOutCubic(1.f - v, false), 1.f, 1e-6f) << v;
        EXPECT_NEAR(inv + Global::EasingFunc_InOutCubicInv(1.f - v, false), 1.f, 1e-6f) << v;
        lastInOut = inOut;
        lastInv = inv;
    }
}

TEST_F(GlobalHelpersTest, GetTransformPathNamesTheChainRootFirst) {
    engine::Scene* scene = engine::World::CreateScene("Main");
    engine::GameObject* root = scene->CreateObject("Canvas");
    engine::GameObject* title = root->CreateChild("Header")->CreateChild("Title");
    title->SetActive(false);  // inactive objects have paths too
    EXPECT_EQ(Global::GetTransformPath(title->GetTransform()), "Canvas/Header/Title");
    EXPECT_EQ(Global::GetTransformPath(title), "Canvas/Header/Title");
    EXPECT_EQ(Global::GetTransformPath(root->GetTransform()), "Canvas");
    // The helper accepts a transform or an object, so the null is cast to choose the object
    // version.
    EXPECT_EQ(Global::GetTransformPath(static_cast<engine::GameObject*>(nullptr)), "");
}

}  // namespace
