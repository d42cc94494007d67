/*
 * Turns a skin into the visible parts of a button. UpdateSkin drives it: it removes generated
 * children when the style kind changes, creates missing ones through the Create functions, applies
 * values through the Style functions and then places text and icon. The button holds weak
 * references to those parts and the last kind drawn, so repeated calls reuse the same children.
 * The skin stays const here, so a caller merges a button's own values into a copy beforehand.
 */
#include "client/ui/ButtonSkinData.h"
#include "client/ui/ButtonStyleFields.h"

#include "client/ui/ButtonUI.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/SceneFields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/TextMeasure.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vorn {

// Rows are indexed by the number of the BtStyletype, so their order must follow the enum. A name
// works only if ButtonUI::UpdateSkin has a branch for it. iconColor, border, textFont and spacing
// are in no row and come from the skin.
const std::array<std::vector<std::string>, 6> ButtonSkinData::overridableProperies = {{
    {},
    {"text", "mainColor", "textColor", "fontSize"},
    {"mainColor", "bg"},
    {"text", "icon", "mainColor", "textColor", "fontSize"},
    {"text", "icon", "mainColor", "textColor", "fontSize"},
    {"text", "icon", "mainColor", "secondColor", "textColor", "fontSize"},
}};

const std::vector<std::string>& ButtonSkinData::OverridableFor(BtStyletype type) {
    const auto index = static_cast<std::size_t>(type);
    // A number outside the enum, such as 9, falls back to row 0, which overrides nothing.
    return overridableProperies[index < overridableProperies.size() ? index : 0];
}

std::shared_ptr<const ButtonSkinData> ButtonSkinData::LoadAsset(const std::string& name,
                                                                const std::string& path) {
    auto asset = engine::DataAsset::FromFile(path, name, "skins/" + name + ".json");
    auto skin = std::make_shared<ButtonSkinData>();
    skin->name = name;
    skin->LoadFields(asset->GetFields());
    return skin;
}

void ButtonSkinData::LoadFields(const engine::SceneFields& fields) {
    type = fields.GetEnum<BtStyletype>("type", type,
                                       {{"None", BtStyletype::None},
                                        {"Basic", BtStyletype::Basic},
                                        {"Image", BtStyletype::Image},
                                        {"Standart", BtStyletype::Standart},
                                        {"Category", BtStyletype::Category},
                                        {"StandartBorder", BtStyletype::StandartBorder}});
    LoadButtonStyleFields(fields, *this);
}

void ButtonSkinData::UpdateSkin(ButtonUI& button) const {
    engine::GameObject* object = button.GetGameObject();
    if (!object) return;
    if (button.lastType != type) {
        button.lastType = type;
        // Generated elements start with "_"; a new kind builds its own.
        for (std::size_t i = object->GetChildCount(); i-- > 0;) {
            // Going from the last child to the first keeps the remaining indices valid while
            // children are destroyed.
            engine::GameObject* child = object->GetChild(i);
            if (child && !child->GetName().empty() && child->GetName()[0] == '_') {
                engine::Object::DestroyImmediate(child);
            }
        }
        // Null references make the steps below build new elements for the new kind.
        button.textUI = nullptr;
        button.iconUI = nullptr;
        button.borderUI = nullptr;
    }
    if (type == BtStyletype::None) return;

    // The background sits on the button's own object, not on a "_" child, so it outlives a change
    // of kind.
    engine::Image* background = object->GetComponent<engine::Image>();
    if (!background) background = object->AddComponent<engine::Image>();
    background->SetColor(mainColor);
    background->SetSprite(bg);
    background->SetType(engine::ImageType::Sliced);

    engine::RectTransform& rect = *object->GetTransform();
    if (type == BtStyletype::Image) return;

    if (!button.textUI) button.textUI = CreateText(rect);
    engine::Text* label = button.textUI.Get();
    StyleText(*label);
    if (type == BtStyletype::Basic) {
        label->GetGameObject()->GetTransform()->SetAnchoredPosition({0.f, 0.f});
        return;
    }

    if (!button.iconUI) button.iconUI = CreateIcon(rect);
    engine::Image* iconImage = button.iconUI.Get();
    StyleIcon(*iconImage);
    if (type == BtStyletype::StandartBorder) {
        if (!button.borderUI) button.borderUI = CreateBorder(rect);
        StyleBorder(*button.borderUI.Get());
    }

    engine::RectTransform* textRect = label->GetGameObject()->GetTransform();
    if (type == BtStyletype::Category) {
        if (!icon) {
            textRect->SetAnchoredPosition({0.f, 0.f});
            return;
        }
        // With a height of 100 the icon gets y = 10 and the caption y = -28.
        const float h = rect.GetRect().height;
        iconImage->GetGameObject()->GetTransform()->SetAnchoredPosition({0.f, 0.1f * h});
        textRect->SetAnchoredPosition({0.f, -0.28f * h});
        return;
    }
    RowLayout(button, *label, iconImage);
}

// Centres icon and caption as one group by moving each by half of the other's width plus spacing.
// With a caption of 100, an icon of 40 and spacing 20, the text goes to x = 30 and the icon to x =
// -60, so the row spans -80 to 80.
void ButtonSkinData::RowLayout(ButtonUI& button, engine::Text& label,
                               engine::Image* iconImage) const {
    engine::RectTransform* textRect = label.GetGameObject()->GetTransform();
    // Without a caption this cancels the spacing added below, which puts the icon at x = 0.
    float w = -spacing;
    if (!text.empty()) {
        // One line, unwrapped: the width of the caption as drawn.
        w = engine::TextMeasure::PreferredWidth(text, label.GetSettings()) * button.scaleUI.x;
    }
    if (!icon) {
        textRect->SetAnchoredPosition({0.f, 0.f});
        return;
    }
    // StyleIcon must have run before, since it gives the icon the native size measured here.
    const float iw = iconImage ? iconImage->GetGameObject()->GetTransform()->GetRect().width : 0.f;
    textRect->SetAnchoredPosition({(iw + spacing) * 0.5f, 0.f});
    if (iconImage) {
        iconImage->GetGameObject()->GetTransform()->SetAnchoredPosition(
            {-(w + spacing) * 0.5f, 0.f});
    }
}

void ButtonSkinData::StyleText(engine::Text& label) const {
    label.SetText(text);
    label.SetColor(textColor);
    label.SetFontSize(fontSize);
    if (!textFont.empty()) label.SetFont(textFont);
    label.SetAlignment(engine::TextAnchor::MiddleCenter);
    // CreateText gives the label a rect of zero size, so the caption has to be allowed to overflow
    // it.
    label.SetHorizontalOverflow(engine::HorizontalOverflow::Overflow);
    label.SetVerticalOverflow(engine::VerticalOverflow::Overflow);
}

// The leading "_" in the name is what lets UpdateSkin find and remove the child later.
engine::Text* ButtonSkinData::CreateText(engine::RectTransform& parent) {
    engine::GameObject* child = parent.GetGameObject()->CreateChild("_bt_text_");
    auto* label = child->AddComponent<engine::Text>();
    label->SetRichText(false);
    engine::RectTransform* rect = child->GetTransform();
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    rect->SetSizeDelta({0.f, 0.f});
    return label;
}

void ButtonSkinData::StyleIcon(engine::Image& image) const {
    image.SetSprite(icon);
    image.SetColor(iconColor);
    // The icon is disabled rather than destroyed, so a later skin can use it again.
    if (!icon) {
        image.SetEnabled(false);
        return;
    }
    image.SetEnabled(true);
    image.SetNativeSize();
}

engine::Image* ButtonSkinData::CreateIcon(engine::RectTransform& parent) {
    return parent.GetGameObject()->CreateChild("_bt_Icon_")->AddComponent<engine::Image>();
}

void ButtonSkinData::StyleBorder(engine::Image& image) const {
    image.SetSprite(border);
    image.SetColor(secondColor);
    image.SetEnabled(border != nullptr);
}

engine::Image* ButtonSkinData::CreateBorder(engine::RectTransform& parent) {
    engine::GameObject* child = parent.GetGameObject()->CreateChild("_bt_border_");
    auto* image = child->AddComponent<engine::Image>();
    image->SetType(engine::ImageType::Sliced);
    engine::RectTransform* rect = child->GetTransform();
    // The border stretches with the button and reaches beyond it, further on the right and bottom:
    // a 100 by 50 button gets a 108 by 58 border.
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({1.f, 1.f});
    rect->SetOffsetMin({-1.f, -7.f});
    rect->SetOffsetMax({7.f, 1.f});
    return image;
}

}  // namespace vorn
