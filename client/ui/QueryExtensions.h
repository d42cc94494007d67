#pragma once

#include <stdexcept>
#include <string_view>
#include <vector>

#include "client/core/Fhelper.h"
#include "engine/scene/GameObject.h"

namespace vorn {

// Path queries (Fhelper) started from any object or component; on a
// component the search starts at its object. A null object or component is
// a programming error: std::invalid_argument.
namespace CoreExtension {

namespace detail {

inline const engine::GameObject* QueryStart(const engine::GameObject* node) {
    if (!node) throw std::invalid_argument("CoreExtension: a path query from a null object");
    return node;
}
inline const engine::GameObject* QueryStart(const engine::Component* component) {
    if (!component || !component->GetGameObject())
        throw std::invalid_argument("CoreExtension: a path query from a null component");
    return component->GetGameObject();
}

}  // namespace detail

// Fhelper::f(path, node).
inline Fhelper F(const engine::GameObject* node, std::string_view path) {
    return Fhelper::f(path, detail::QueryStart(node));
}
inline Fhelper F(const engine::Component* component, std::string_view path) {
    return Fhelper::f(path, detail::QueryStart(component));
}

// Without a path: the object's own rectangle. With one: the rectangle of the
// first match (throws "C: Fail to get <RectTransform>( ..." when none).
inline engine::RectTransform* C(const engine::GameObject* node) {
    return detail::QueryStart(node)->GetTransform();
}
inline engine::RectTransform* C(const engine::Component* component) {
    return detail::QueryStart(component)->GetTransform();
}
inline engine::RectTransform* C(const engine::GameObject* node, std::string_view path) {
    return Fhelper::c<engine::RectTransform>(path, detail::QueryStart(node));
}
inline engine::RectTransform* C(const engine::Component* component, std::string_view path) {
    return Fhelper::c<engine::RectTransform>(path, detail::QueryStart(component));
}

// Without a path: the component T on the object itself. With one:
// Fhelper::c<T>(path, node).
template <class T>
T* C(const engine::GameObject* node) {
    return detail::QueryStart(node)->GetComponent<T>();
}
template <class T>
T* C(const engine::Component* component) {
    return detail::QueryStart(component)->GetComponent<T>();
}
template <class T>
T* C(const engine::GameObject* node, std::string_view path) {
    return Fhelper::c<T>(path, detail::QueryStart(node));
}
template <class T>
T* C(const engine::Component* component, std::string_view path) {
    return Fhelper::c<T>(path, detail::QueryStart(component));
}

// The rectangles, or the components T, of every match (empty when none).
inline std::vector<engine::RectTransform*> Cs(const engine::GameObject* node,
                                              std::string_view path) {
    return Fhelper::cs<engine::RectTransform>(path, detail::QueryStart(node));
}
inline std::vector<engine::RectTransform*> Cs(const engine::Component* component,
                                              std::string_view path) {
    return Fhelper::cs<engine::RectTransform>(path, detail::QueryStart(component));
}
template <class T>
std::vector<T*> Cs(const engine::GameObject* node, std::string_view path) {
    return Fhelper::cs<T>(path, detail::QueryStart(node));
}
template <class T>
std::vector<T*> Cs(const engine::Component* component, std::string_view path) {
    return Fhelper::cs<T>(path, detail::QueryStart(component));
}

}  // namespace CoreExtension

}  // namespace vorn
