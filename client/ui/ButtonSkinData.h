#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/ButtonStyleFields.h"
#include "engine/math/Color.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class Image;
class Sprite;
class Text;
class RectTransform;
class SceneFields;
}  // namespace engine

namespace vorn {

class ButtonUI;

// How a button draws itself.
enum class BtStyletype {
    None = 0,
    Basic = 1,
    Image = 2,
    Standart = 3,
    Category = 4,
    StandartBorder = 5
};

// The look shared by buttons: a JSON asset under skins/ ("skin": "Pink" reads
// skins/Pink.json). Buttons work on a private copy; the loaded asset is never
// changed.
class ButtonSkinData : public ButtonStyle {
  public:
    static constexpr std::string_view kAssetFolder = "skins";
    static constexpr std::string_view kAssetExtension = ".json";
    static std::shared_ptr<const ButtonSkinData> LoadAsset(const std::string& name,
                                                           const std::string& path);

    std::string name;
    BtStyletype type = BtStyletype::None;
    engine::WeakRef<ButtonUI> target;

    // For each style kind, the properties a button's own values override.
    static const std::array<std::vector<std::string>, 6> overridableProperies;
    static const std::vector<std::string>& OverridableFor(BtStyletype type);

    // Fields "type" (by name or number), "mainColor", "secondColor",
    // "textColor", "iconColor", "fontSize", "textFont", "bg", "border",
    // "icon", "text", "spacing".
    void LoadFields(const engine::SceneFields& fields);

    // Builds and styles the button's generated children from this skin.
    void UpdateSkin(ButtonUI& button) const;
    void StyleText(engine::Text& label) const;
    static engine::Text* CreateText(engine::RectTransform& parent);
    void StyleIcon(engine::Image& image) const;
    static engine::Image* CreateIcon(engine::RectTransform& parent);
    void StyleBorder(engine::Image& image) const;
    static engine::Image* CreateBorder(engine::RectTransform& parent);

  private:
    void RowLayout(ButtonUI& button, engine::Text& label, engine::Image* iconImage) const;
};

}  // namespace vorn
