#pragma once

#include "engine/assets/SceneFields.h"

namespace vorn {

// The style fields a button and a skin share (colours, font, pictures,
// caption, spacing), read from a scene or skin file. Each keeps its value
// when the file does not name it.
template <class Style>
void LoadButtonStyleFields(const engine::SceneFields& fields, Style& style) {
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
