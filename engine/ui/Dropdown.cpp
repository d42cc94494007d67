/*
 * Keeps a list of options, the chosen index and the caption in step. Changes to options or value
 * end in RefreshShownValue, which writes the chosen option to whichever caption targets exist.
 * Loading is the exception: it only stores, and the caption follows when the component is enabled.
 * The index stays within the options, or at 0 when there are none.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/assets/SceneFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void Dropdown::SetOptions(std::vector<DropdownOption> options) {
    options_ = std::move(options);
    // Index 4 with three new options becomes 2.
    value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) options_.push_back({text, nullptr});
    // The index does not move, but the first options added to an empty list make option 0 the
    // shown one, without a callback.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
    if (options_.empty()) return;
    value = std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    // Compared after clamping, so asking for 9 while the last of three options is chosen changes
    // nothing.
    if (value == value_) return;
    value_ = value;
    RefreshShownValue();
    // Called last, so the callback already sees the new value and caption.
    if (notify && onValueChanged) onValueChanged(value_);
}

void Dropdown::SetCaptionText(Text* text) {
    captionText_ = text;
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* image) {
    captionImage_ = image;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const DropdownOption* chosen =
        options_.empty() ? nullptr : &options_[static_cast<std::size_t>(value_)];
    if (Text* text = captionText_.Get()) text->SetText(chosen ? chosen->text : std::string());
    if (Image* image = captionImage_.Get()) {
        image->SetSprite(chosen ? chosen->image : nullptr);
        // Without a picture the caption image is switched off rather than left on with no sprite.
        image->SetEnabled(chosen && chosen->image);
    }
}

void Dropdown::LoadFields(const SceneFields& fields) {
    if (fields.Has("options")) {
        std::vector<DropdownOption> options;
        for (const SceneFields& option : fields.GetObjectList("options", "text")) {
            options.push_back({option.GetString("text"), option.GetSprite("image")});
        }
        options_ = std::move(options);
    }
    value_ = fields.GetInt("value", value_);
    // Has to follow the options, since the loaded value is clamped against the new list.
    value_ = options_.empty() ? 0 : std::clamp(value_, 0, static_cast<int>(options_.size()) - 1);
    interactable_ = fields.GetBool("interactable", interactable_);
    fields.BindComponent("captionText", captionText_);
    fields.BindComponent("captionImage", captionImage_);
}

}  // namespace engine
