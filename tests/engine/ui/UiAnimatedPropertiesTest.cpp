/*
 * Checks that the animated properties registered for UI components write to and read from the
 * right component. The fixture empties the static registry, registers the UI properties and makes
 * one object without components, so a test first adds a component and then looks a property up by
 * type and name. Values travel in an AnimValue, as numbers in v or as a string in name, and the
 * tests compare them with the component's own getters.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatedProperty.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimatedProperties.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

using engine::AnimatedProperties;
using engine::AnimValue;

class UiAnimatedPropertiesTest : public SceneTest {
  protected:
    void SetUp() override {
        SceneTest::SetUp();
        AnimatedProperties::Reset();
        engine::RegisterUiAnimatedProperties();
        object = engine::World::CreateScene("ui")->CreateObject("Box");
    }
    void TearDown() override {
        // The registry is static, so it is emptied again for whatever test runs next in this
        // process.
        AnimatedProperties::Reset();
        SceneTest::TearDown();
    }

    // Components left out are 0, so Floats(0.25f) carries {0.25, 0, 0, 0}.
    static AnimValue Floats(float a, float b = 0, float c = 0, float d = 0) {
        AnimValue v;
        v.v = {a, b, c, d};
        return v;
    }
    static AnimValue Name(std::string name) {
        AnimValue v;
        v.name = std::move(name);
        return v;
    }

    const engine::AnimatedProperty& Get(const char* type, const char* property) {
        const engine::AnimatedProperty* found = AnimatedProperties::Find(type, property);
        EXPECT_NE(found, nullptr) << type << "." << property;
        return *found;
    }

    engine::GameObject* object = nullptr;
};

TEST_F(UiAnimatedPropertiesTest, PropertiesWriteAndReadTheirComponents) {
    auto* group = object->AddComponent<engine::CanvasGroup>();
    auto* image = object->AddComponent<engine::Image>();
    // The text sits on a child, so the box itself has no Text; the applies() checks at the end
    // depend on that.
    auto* text = object->CreateChild("Label")->AddComponent<engine::Text>();

    const auto& alpha = Get("CanvasGroup", "alpha");
    EXPECT_EQ(alpha.components, 1);
    alpha.set(*object, Floats(0.25f));
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(alpha.get(*object).v[0], 0.25f);

    Get("Image", "color").set(*object, Floats(1, 0, 0, 0.5f));
    EXPECT_EQ(image->GetColor(), (engine::Color{1, 0, 0, 0.5f}));
    // Writing one channel must keep the other three: {1, 0, 0, 0.5} becomes {1, 0, 0, 1}.
    Get("Image", "color.a").set(*object, Floats(1));
    EXPECT_EQ(image->GetColor(), (engine::Color{1, 0, 0, 1}));
    Get("Image", "fillAmount").set(*object, Floats(0.3f));
    EXPECT_FLOAT_EQ(image->GetFillAmount(), 0.3f);
    Get("Image", "enabled").set(*object, Floats(0));
    EXPECT_FALSE(image->IsEnabled());

    engine::GameObject& label = *text->GetGameObject();
    Get("Text", "color.g").set(label, Floats(0));
    EXPECT_EQ(text->GetColor(), (engine::Color{1, 0, 1, 1}));
    // Font sizes are whole numbers: 17.6 is rounded to 18, where cutting it off would give 17.
    Get("Text", "fontSize").set(label, Floats(17.6f));
    EXPECT_EQ(text->GetFontSize(), 18);

    // A property applies only where its component is.
    EXPECT_TRUE(Get("Image", "color").applies(*object));
    EXPECT_FALSE(Get("Text", "color").applies(*object));
    EXPECT_FALSE(Get("RawImage", "color").applies(*object));
}

TEST_F(UiAnimatedPropertiesTest, SpritesAnimateByName) {
    auto* image = object->AddComponent<engine::Image>();
    const auto& sprite = Get("Image", "sprite");
    // Zero components marks a property whose value is carried in name instead of v.
    EXPECT_EQ(sprite.components, 0);
    sprite.set(*object, Name("test/wide"));
    // Stops the test on null, since a later line calls through the sprite.
    ASSERT_NE(image->GetSprite(), nullptr);
    EXPECT_EQ(sprite.get(*object).name, "test/wide");
    // A missing sprite is logged and leaves the picture as it was.
    sprite.set(*object, Name("test/gone"));
    EXPECT_EQ(image->GetSprite()->GetName(), "test/wide");
    EXPECT_TRUE(ErrorLogged("test/gone"));
    sprite.set(*object, Name(""));
    EXPECT_EQ(image->GetSprite(), nullptr);
}

}  // namespace
}  // namespace vorn::test
