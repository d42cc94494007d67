/*
 * Empties containers and builds scene paths. The two clearing calls differ in when the children
 * go, which decides whether the child list can be walked directly.
 */
#include "client/ui/TreeExtensions.h"

#include <algorithm>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

namespace CoreExtension {

engine::RectTransform* ClearChilds(engine::RectTransform* t) {
    if (!t || !t->GetGameObject()) return t;
    for (engine::GameObject* child : t->GetGameObject()->GetChildren())
        engine::Object::Destroy(child);
    return t;
}

engine::RectTransform* ClearChildsImediate(engine::RectTransform* t) {
    if (!t || !t->GetGameObject()) return t;
    // Works on a copy, because destroying a child at once changes the parent's list during the
    // walk.
    std::vector<engine::GameObject*> children = t->GetGameObject()->GetChildren();
    std::reverse(children.begin(), children.end());
    // A child's OnDestroy may destroy a later sibling first.
    std::vector<engine::WeakRef<engine::GameObject>> refs(children.begin(), children.end());
    // A child already destroyed by a sibling reads as null here instead of as a dangling pointer.
    for (const auto& child : refs) engine::Object::DestroyImmediate(child.Get());
    return t;
}

std::string FullPath(const engine::RectTransform* t) {
    if (!t || !t->GetGameObject()) return {};
    std::vector<const engine::GameObject*> chain;
    for (const engine::GameObject* o = t->GetGameObject(); o; o = o->GetParent())
        chain.push_back(o);
    std::string path;
    // The chain runs from the object up, so it is read backwards: C, B, A becomes "A/B/C".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin()) path += '/';
        path += (*it)->GetName();
    }
    return path;
}

}  // namespace CoreExtension

}  // namespace vorn
