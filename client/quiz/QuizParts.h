#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "client/core/Fhelper.h"
#include "client/ui/ButtonUI.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace vorn::QuizParts {

// The control T at `path` below `root`, or null after logging an error named
// after `who`: a missing control is a fault of the scene, and the screen
// goes on without it.
template <class T>
T* Find(const engine::GameObject* root, std::string_view path, std::string_view who) {
    if (!root) return nullptr;
    try {
        return Fhelper::c<T>(path, root);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string(who) + ": " + e.what());
        return nullptr;
    }
}

inline void SetText(const engine::GameObject* root, std::string_view path, const std::string& text,
                    std::string_view who) {
    if (auto* label = Find<engine::Text>(root, path, who)) label->SetText(text);
}

// The button's click becomes `action` (replacing what code set before).
inline void Bind(const engine::GameObject* root, std::string_view path,
                 std::function<void()> action, std::string_view who) {
    if (auto* button = Find<ButtonUI>(root, path, who)) button->SetClick(std::move(action));
}

inline void Show(const engine::GameObject* root, std::string_view path, bool shown,
                 std::string_view who) {
    if (auto* object = Find<engine::GameObject>(root, path, who)) object->SetActive(shown);
}

}  // namespace vorn::QuizParts
