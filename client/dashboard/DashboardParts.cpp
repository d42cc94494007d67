/*
 * Small helpers for finding scene objects by path and changing their visibility, size, stacking
 * and click action. Lookups pass null on, and Show, LayOut and OnClick accept it, so a missing
 * element needs no check before them. Height and SetHeight use their object directly and must be
 * given a real one.
 */
#include "client/dashboard/DashboardParts.h"

#include "client/core/Fhelper.h"
#include "client/ui/ButtonUI.h"
#include "client/ui/StackerUI.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Text.h"

namespace vorn::dashboard_parts {

engine::GameObject* Find(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    if (path.empty()) return root;
    // Takes the first match for the path.
    return Fhelper::f(path, root).Get(0);
}

engine::Text* TextAt(engine::GameObject* root, const std::string& path) {
    engine::GameObject* object = Find(root, path);
    return object ? object->GetComponent<engine::Text>() : nullptr;
}

void Show(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

float Height(engine::GameObject* object) {
    return object->GetTransform()->GetSizeDelta().y;
}

void SetHeight(engine::GameObject* object, float height) {
    engine::RectTransform* rect = object->GetTransform();
    // Writes the present width back, so only the height changes.
    rect->SetSizeDelta({rect->GetSizeDelta().x, height});
}

void LayOut(engine::GameObject* object) {
    if (auto* stack = object ? object->GetComponent<StackerUI>() : nullptr) stack->UpdateUI(false);
}

void OnClick(engine::GameObject* root, const std::string& path, std::function<void()> action) {
    engine::GameObject* object = Find(root, path);
    ButtonUI* button = object ? object->GetComponent<ButtonUI>() : nullptr;
    // A missing object and one without a ButtonUI end up here alike: logged, with the action
    // dropped.
    if (!button) {
        engine::Log::Error("Dashboard: no button " + path + " in " +
                           (root ? root->GetName() : std::string("?")));
        return;
    }
    button->SetClick(std::move(action));
}

}  // namespace vorn::dashboard_parts
