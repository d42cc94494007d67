// How a button draws itself from its skin: which of its own values count for
// each style kind, the generated children and where they sit, and the
// rebuild when the kind changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/platform/FileSystem.h"
#include "engine/text/TextMeasure.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/client/ui/ToolkitFixture.h"

namespace vorn::test {
namespace {

using engine::Color;
using engine::GameObject;

// Lists direct children only, in sibling order, so the tests that compare the whole list also fail
// on a leftover, duplicated or reordered child.
std::vector<std::string> ChildNames(const GameObject& object) {
    std::vector<std::string> names;
    for (const GameObject* child : object.GetChildren()) names.push_back(child->GetName());
    return names;
}

// Reads the anchored position, which is relative to the object's anchors within its parent, so the
// expected values do not depend on where the button sits on the screen.
engine::Vector2 PositionOf(const engine::Component* component) {
    return component->GetGameObject()->GetTransform()->GetAnchoredPosition();
}

class ButtonSkinTest : public ToolkitTest {
  protected:
    // Each test starts from a freshly loaded scene, so overrides set on the button in one test do
    // not reach the next. The fatal assertion keeps a test body from running with a null button.
    void SetUp() override {
        ToolkitTest::SetUp();
        scene = Load("Buttons");
        object = At(scene, "UI/Skinned");
        button = object->GetComponent<ButtonUI>();
        ASSERT_NE(button, nullptr);
        square = engine::Assets::GetSprite("test/square");
    }
    // Changes only the skin and redraws without a forced reset. The button's own values stay, so
    // overrides must be set before this call to show up in its result.
    void Use(const char* skinName) {
        button->skin = engine::Assets::Get<ButtonSkinData>(skinName);
        button->UpdateUI(false);
    }

    engine::Scene* scene = nullptr;
    GameObject* object = nullptr;
    ButtonUI* button = nullptr;
    // The sprite the tests expect as background and also lend to the button as its icon.
    std::shared_ptr<const engine::Sprite> square;
};

TEST_F(ButtonSkinTest, AStandardButtonWithoutIconCentresItsOwnText) {
    // The scene's "_placed" went with the first skin; "Keep" stays.
    EXPECT_EQ(ChildNames(*object), (std::vector<std::string>{"Keep", "_bt_text_", "_bt_Icon_"}));
    engine::Text* label = button->textUI.Get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetText(), "Jogar");
    EXPECT_EQ(label->GetColor(), Color::White());  // the button's, over the skin's ink
    EXPECT_EQ(label->GetFontSize(), 20);
    EXPECT_EQ(label->GetAlignment(), engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(label->GetHorizontalOverflow(), engine::HorizontalOverflow::Overflow);
    EXPECT_FALSE(label->IsRichText());
    EXPECT_EQ(PositionOf(label), engine::Vector2(0, 0));
    // Without an icon the element is still built and only switched off, so the icon test can turn
    // it on with a plain update.
    ASSERT_NE(button->iconUI.Get(), nullptr);
    EXPECT_FALSE(button->iconUI->IsEnabled());

    auto* background = object->GetComponent<engine::Image>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetType(), engine::ImageType::Sliced);
    EXPECT_EQ(background->GetSprite(), square);
    // The asset is shared and stays as loaded.
    EXPECT_EQ(button->skin->text, "Row");
}

TEST_F(ButtonSkinTest, WithAnIconTheRowIsCentredAsAWhole) {
    button->icon = square;
    button->UpdateUI(false);
    engine::Image* icon = button->iconUI.Get();
    ASSERT_TRUE(icon && icon->IsEnabled());
    EXPECT_EQ(icon->GetColor(), Color(0, 1, 0, 1));  // iconColor always comes from the skin
    EXPECT_EQ(icon->GetGameObject()->GetTransform()->GetRect().width, 8.f);
    const float w = engine::TextMeasure::PreferredWidth("Jogar", button->textUI->GetSettings());
    // A zero width would let the icon's expected position pass without the caption counting at
    // all.
    ASSERT_GT(w, 0.f);
    const float spacing = 12.f;
    // Icon, gap and caption form one row of 8 + 12 + w, centred on the button. The caption's
    // centre moves right by (8 + 12) / 2 = 10 and the icon's left by (w + 12) / 2. With w = 40 the
    // row runs from -30 to 30: icon at -26, caption at 10.
    EXPECT_EQ(PositionOf(button->textUI.Get()), engine::Vector2((8 + spacing) / 2, 0));
    EXPECT_NEAR(PositionOf(icon).x, -(w + spacing) / 2, 1e-3);

    // Empty text puts the icon in the middle.
    button->text = "";
    button->UpdateUI(false);
    // The gap goes together with the caption; if it were kept, the icon would sit at -(0 + 12) / 2
    // = -6.
    EXPECT_NEAR(PositionOf(icon).x, 0.f, 1e-4);
}

// One set of overrides is run through two kinds in turn. The null bg tells them apart: a kind that
// ignores it keeps the skin's sprite, one that takes it ends up with none.
TEST_F(ButtonSkinTest, EachKindTakesOnlyItsOwnOverrides) {
    button->icon = square;
    button->mainColor = Color(1, 0, 0, 1);
    button->bg = nullptr;
    button->fontSize = 31;

    Use("Basic");  // ignores the icon; another kind rebuilds the children
    EXPECT_EQ(ChildNames(*object), (std::vector<std::string>{"Keep", "_bt_text_"}));
    EXPECT_EQ(button->iconUI.Get(), nullptr);
    EXPECT_EQ(button->textUI->GetText(), "Jogar");
    EXPECT_EQ(button->textUI->GetFontSize(), 31);
    // The background image sits on the button itself, not on a generated child, so this pointer is
    // used again after the next change of kind.
    auto* background = object->GetComponent<engine::Image>();
    EXPECT_EQ(background->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(background->GetSprite(), square);  // bg is not the button's to set here

    Use("Picture");  // takes bg and mainColor, shows no text
    EXPECT_EQ(ChildNames(*object), std::vector<std::string>{"Keep"});
    EXPECT_EQ(background->GetSprite(), nullptr);
    EXPECT_EQ(background->GetColor(), Color(1, 0, 0, 1));
}

TEST_F(ButtonSkinTest, TheBorderKindAddsABorderSpanningTheButton) {
    button->secondColor = Color(0, 0, 1, 1);
    Use("Framed");
    engine::Image* border = button->borderUI.Get();
    ASSERT_NE(border, nullptr);
    EXPECT_EQ(border->GetGameObject()->GetName(), "_bt_border_");
    EXPECT_TRUE(border->IsEnabled());
    EXPECT_EQ(border->GetColor(), Color(0, 0, 1, 1));
    engine::RectTransform* rect = border->GetGameObject()->GetTransform();
    EXPECT_EQ(rect->GetAnchorMin(), engine::Vector2(0, 0));
    EXPECT_EQ(rect->GetAnchorMax(), engine::Vector2(1, 1));
    // With the anchors stretched to the button's corners, the offsets are the overhang: 1 to the
    // left, 7 below, 7 to the right and 1 above. The border is thus 8 larger than the button in
    // both directions.
    EXPECT_EQ(rect->GetOffsetMin(), engine::Vector2(-1, -7));
    EXPECT_EQ(rect->GetOffsetMax(), engine::Vector2(7, 1));
}

TEST_F(ButtonSkinTest, TheCategoryKindPutsTheIconAboveTheCaption) {
    Use("Tile");  // the button has no icon: the caption is centred
    EXPECT_EQ(PositionOf(button->textUI.Get()), engine::Vector2(0, 0));
    button->icon = square;
    button->UpdateUI(false);
    // Offsets are fractions of 120 with y pointing up: the icon rises by 12 and the caption drops
    // by 33.6.
    EXPECT_NEAR(PositionOf(button->iconUI.Get()).y, 0.1f * 120, 1e-4);
    EXPECT_NEAR(PositionOf(button->textUI.Get()).y, -0.28f * 120, 1e-4);
}

TEST_F(ButtonSkinTest, ForceResetForgetsElementsMovedAway) {
    engine::Text* label = button->textUI.Get();
    // Once under "Keep", the label is no longer a direct child of the button, though the button
    // built it. The forced update has to make a new one instead of reusing it.
    label->GetGameObject()->SetParent(At(scene, "UI/Skinned/Keep"));
    button->UpdateUI(true);
    ASSERT_NE(button->textUI.Get(), nullptr);
    EXPECT_NE(button->textUI.Get(), label);
    EXPECT_EQ(button->textUI->GetGameObject()->GetParent(), object);
}

TEST_F(ButtonSkinTest, WithoutASkinAButtonBuildsNothing) {
    GameObject* plain = At(scene, "UI/btA");
    EXPECT_TRUE(plain->GetChildren().empty());
}

// The app's own skins load and use sprites that exist.
TEST(AppSkins, EveryShippedSkinLoads) {
    // There is no fixture here, so the test resets the assets itself, before loading and again at
    // the end.
    engine::Assets::Reset();
    const std::string dir = std::string(VORN_SOURCE_DIR) + "/assets";
    const auto files = engine::FileSystem::ListFiles(dir + "/skins");
    // Keeps the loop from passing on an empty or nearly empty folder.
    ASSERT_GE(files.size(), 2u);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Cuts at the last dot only, so "a.b.json" gives "a.b".
        const std::string name = file.substr(0, file.rfind('.'));
        auto skin = ButtonSkinData::LoadAsset(name, dir + "/skins/" + file);
        EXPECT_NE(skin->type, BtStyletype::None);
        EXPECT_NE(skin->bg, nullptr);
    }
    engine::Assets::Reset();
}

}  // namespace
}  // namespace vorn::test
