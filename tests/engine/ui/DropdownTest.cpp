/*
 * Drives a dropdown with a caption text and a caption image and checks that the selected index,
 * both captions and the change callback stay in step. SetValue clamps the index to the options and
 * notifies only on a real change, while replacing the options can move the index without a
 * callback.
 */
#include <gtest/gtest.h>

#include "engine/assets/Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using engine::Dropdown;

class DropdownTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* object = engine::World::CreateScene("ui")->CreateObject("States");
        dropdown = object->AddComponent<Dropdown>();
        caption = object->CreateChild("Label")->AddComponent<engine::Text>();
        icon = object->CreateChild("Icon")->AddComponent<engine::Image>();
        dropdown->SetCaptionText(caption);
        dropdown->SetCaptionImage(icon);
        dropdown->onValueChanged = [this](int v) { values.push_back(v); };
    }

    Dropdown* dropdown = nullptr;
    engine::Text* caption = nullptr;
    engine::Image* icon = nullptr;
    std::vector<int> values;
};

TEST_F(DropdownTest, ValueIsClampedAndNotifiedOnChange) {
    dropdown->AddOptions(std::vector<std::string>{"AC", "BA", "SP"});
    EXPECT_EQ(caption->GetText(), "AC");
    dropdown->SetValue(2);
    dropdown->SetValue(2);
    dropdown->SetValue(99);
    dropdown->SetValue(-4);
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(dropdown->GetValue(), 1);
    EXPECT_EQ(caption->GetText(), "BA");
    // The first 2 is reported and the second is no change; 99 clamps to 2, again no change; -4
    // clamps to 0 and is reported; the move to 1 is silent.
    EXPECT_EQ(values, (std::vector<int>{2, 0}));
}

TEST_F(DropdownTest, WithoutOptionsTheValueStaysAndTheCaptionIsEmpty) {
    dropdown->SetValue(3);
    // An empty list has no last index to clamp to, so the value stays at 0.
    EXPECT_EQ(dropdown->GetValue(), 0);
    EXPECT_EQ(caption->GetText(), "");
    EXPECT_TRUE(values.empty());
    dropdown->AddOptions(std::vector<std::string>{"a", "b"});
    dropdown->SetValue(1);
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->GetValue(), 0);
    EXPECT_EQ(caption->GetText(), "");
}

TEST_F(DropdownTest, ReplacingOptionsClampsTheValueSilently) {
    dropdown->SetOptions({{"a", nullptr}, {"b", nullptr}, {"c", nullptr}});
    dropdown->SetValue(2);
    // Drops the entry left by SetValue(2), so the last check sees only what SetOptions does.
    values.clear();
    dropdown->SetOptions({{"x", nullptr}, {"y", nullptr}});
    // Index 2 is past the end of two options, so it falls to the last one, 1, and the caption
    // follows.
    EXPECT_EQ(dropdown->GetValue(), 1);
    EXPECT_EQ(caption->GetText(), "y");
    EXPECT_TRUE(values.empty());
}

TEST_F(DropdownTest, TheCaptionImageShowsTheOptionsSprite) {
    auto texture = engine::Texture::FromPixels(1, 1, {0, 0, 0, 255}, "px");
    auto sprite = engine::Sprite::Create("flag", texture);
    dropdown->SetOptions({{"with", sprite}, {"without", nullptr}});
    // Setting the options already applies option 0 to the caption image, with no SetValue call.
    EXPECT_EQ(icon->GetSprite(), sprite);
    EXPECT_TRUE(icon->IsEnabled());
    dropdown->SetValue(1);
    EXPECT_EQ(icon->GetSprite(), nullptr);
    // The component is switched off as well, not just left without a sprite.
    EXPECT_FALSE(icon->IsEnabled());
}

}  // namespace
}  // namespace vorn::test
