#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class Image;
class SceneFields;
class Text;

// One entry of a drop-down list.
struct DropdownOption {
    std::string text;
    std::shared_ptr<const Sprite> image;

    friend bool operator==(const DropdownOption&, const DropdownOption&) = default;
};

// A pick-one list (gender, state, category). Holds the options and the
// chosen index and shows the chosen option in its caption text and image.
// Opening the list is the input layer's business.
class Dropdown : public Behaviour {
    VORN_COMPONENT(Dropdown, Behaviour)

  public:
    Dropdown() = default;

    const std::vector<DropdownOption>& GetOptions() const { return options_; }
    // Replaces the options; the value is clamped into the new range without
    // a callback.
    void SetOptions(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<DropdownOption>& options);
    void ClearOptions();

    // The chosen index (0 when there are no options).
    int GetValue() const { return value_; }
    // Clamped to the options; fires onValueChanged when the index changes.
    // Ignored while there are no options.
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }

    bool IsInteractable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    Text* GetCaptionText() const { return captionText_.Get(); }
    void SetCaptionText(Text* text);
    Image* GetCaptionImage() const { return captionImage_.Get(); }
    void SetCaptionImage(Image* image);
    // Writes the chosen option into the caption.
    void RefreshShownValue();

    // After the index changed, with the new index.
    std::function<void(int)> onValueChanged;

    // Fields "options" (texts, or {"text", "image"} objects), "value",
    // "interactable", "captionText" (an object with a Text), "captionImage"
    // (an object with an Image).
    void LoadFields(const SceneFields& fields);

  protected:
    void OnEnable() override { RefreshShownValue(); }

  private:
    void Set(int value, bool notify);

    std::vector<DropdownOption> options_;
    int value_ = 0;
    bool interactable_ = true;
    WeakRef<Text> captionText_;
    WeakRef<Image> captionImage_;
};

}  // namespace engine
