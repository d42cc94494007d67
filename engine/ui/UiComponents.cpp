/*
 * Registers the UI component types with ComponentRegistry and attaches to some of them the methods
 * that can be bound by name. The strings are what scenes refer to, so a C++ method can be renamed
 * by changing only its pointer here, while a changed string breaks the scenes that use it.
 */
#include "engine/ui/UiComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void RegisterUiComponents() {
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CanvasGroup>()
        .Method("SetAlpha", &CanvasGroup::SetAlpha)
        .Method("SetInteractable", &CanvasGroup::SetInteractable)
        .Method("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
    ComponentRegistry::Register<Graphic>().Method("SetRaycastTarget", &Graphic::SetRaycastTarget);
    ComponentRegistry::Register<Image>()
        .Method("SetFillAmount", &Image::SetFillAmount)
        .Method("SetNativeSize", &Image::SetNativeSize);
    ComponentRegistry::Register<RawImage>().Method("SetNativeSize", &RawImage::SetNativeSize);
    ComponentRegistry::Register<Text>().Method("SetText", &Text::SetText);
    ComponentRegistry::Register<Mask>();
    ComponentRegistry::Register<InputField>()
        .Method("SetText", &InputField::SetText)
        .Method("ActivateInputField", &InputField::ActivateInputField)
        .Method("DeactivateInputField", &InputField::DeactivateInputField);
    // A member pointer carries no default argument, so the registry sees a method that takes one
    // bool, not one callable without arguments.
    ComponentRegistry::Register<ToggleGroup>().Method("SetAllTogglesOff",
                                                      &ToggleGroup::SetAllTogglesOff);
    // SetIsOn works even when the toggle is not interactable; Click does nothing then.
    ComponentRegistry::Register<Toggle>()
        .Method("SetIsOn", &Toggle::SetIsOn)
        .Method("Click", &Toggle::Click);
    ComponentRegistry::Register<Dropdown>().Method("SetValue", &Dropdown::SetValue);
}

}  // namespace engine
