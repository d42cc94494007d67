#pragma once

#include <memory>
#include <string>

#include "engine/assets/SceneFields.h"
#include "engine/math/Color.h"

namespace engine {
class Sprite;
}

namespace vorn {

// The style values a button and a skin share (colours, font, pictures,
// caption, spacing); a button's own values override its skin's.
struct ButtonStyle {
    engine::Color mainColor = engine::Color::White();
    engine::Color secondColor = {0.5f, 0.5f, 0.5f, 1.f};
    engine::Color textColor = engine::Color::White();
    engine::Color iconColor = engine::Color::White();
    int fontSize = 20;
    std::string textFont;
    std::shared_ptr<const engine::Sprite> bg;
    std::shared_ptr<const engine::Sprite> border;
    std::shared_ptr<const engine::Sprite> icon;
    std::string text;
    float spacing = 20.f;
};

// Reads the style fields from a scene or skin file; each keeps its value
// when the file does not name it.
inline void LoadButtonStyleFields(const engine::SceneFields& fields, ButtonStyle& style) {
    style.mainColor = fields.GetColor("mainColor", style.mainColor);
    style.secondColor = fields.GetColor("secondColor", style.secondColor);
    style.textColor = fields.GetColor("textColor", style.textColor);
    style.iconColor = fields.GetColor("iconColor", style.iconColor);
    style.fontSize = fields.GetInt("fontSize", style.fontSize);
    style.textFont = fields.GetFont("textFont", style.textFont);
    if (fields.Has("bg")) style.bg = fields.GetSprite("bg");
    if (fields.Has("border")) style.border = fields.GetSprite("border");
    if (fields.Has("icon")) style.icon = fields.GetSprite("icon");
    style.text = fields.GetString("text", style.text);
    style.spacing = fields.GetFloat("spacing", style.spacing);
}

}  // namespace vorn
