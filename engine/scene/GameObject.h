#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Scene;

// A named node of the scene tree. Every object has a RectTransform (its
// first component), a tag, its own active flag and the derived
// active-in-hierarchy; it owns its children and its components.
//
// Objects are made by Scene::CreateObject() (a root) or CreateChild(). Misuse
// (a cycle, a destroyed parent, a second transform) is logged with the
// object's path and the call does nothing.
class GameObject final : public Object {
  public:
    ~GameObject() override;

    // ---- Identity
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // The names from the top of the scene down to this object, joined by "/".
    std::string GetPath() const override;
    Scene* GetScene() const { return scene_; }

    // ---- Active flags
    bool IsActiveSelf() const { return activeSelf_; }
    bool IsActiveInHierarchy() const { return activeInHierarchy_; }
    // Components below learn of the change at once (OnEnable/OnDisable,
    // parents before children).
    void SetActive(bool active);

    // ---- Tree
    GameObject* CreateChild(std::string name);
    GameObject* GetParent() const { return parent_; }
    std::size_t GetChildCount() const { return children_.size(); }
    // Null (and logged) when out of range.
    GameObject* GetChild(std::size_t index) const;
    // A copy: safe to walk while the tree changes.
    std::vector<GameObject*> GetChildren() const;
    // The first direct child of that name, active or not.
    GameObject* FindChild(std::string_view name) const;
    // Moves the object under `parent` (null: to the top of its scene) as the
    // last child. With worldPositionStays the world position, rotation and
    // scale are kept; otherwise the anchored values are.
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    // True for the object itself and everything below `ancestor`.
    bool IsChildOf(const GameObject* ancestor) const;
    std::size_t GetSiblingIndex() const;
    // Clamped to the sibling range.
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // ---- Components
    RectTransform* GetTransform() const { return transform_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    // The first component of type T (or derived from it), or null.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // On this object or below, depth first; inactive objects are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // On this object or above.
    template <class T>
    T* GetComponentInParent() const;

    // By type name, bases included: "Image", "Transform", "Component".
    Component* GetComponentByTypeName(std::string_view typeName) const;
    std::vector<Component*> GetComponentsByTypeName(std::string_view typeName) const;
    std::size_t GetComponentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t index) const;

    // ---- Scene-wide lookup
    // The first object active in the hierarchy with that name, over the root
    // objects of every loaded scene in order, depth first. Null when none.
    static GameObject* Find(std::string_view name);

  protected:
    void DestroyNow() override;

  private:
    friend class Component;
    friend class Scene;
    friend class World;
    friend class RectTransform;

    GameObject(Scene* scene, std::string name);
    static std::unique_ptr<GameObject> Make(Scene* scene, std::string name);

    // Adds the component and runs its lifecycle; null when it was destroyed
    // by its own callbacks.
    Component* AttachComponent(std::unique_ptr<Component> component);
    // Re-derives active-in-hierarchy from the parent and delivers the
    // callbacks down the tree.
    void RefreshActive();
    void SetSceneRecursive(Scene* scene);
    void MarkDestroying();
    void DeliverOnDestroy();
    void SeverAll();
    // The list this object sits in: its parent's children or its scene's roots.
    std::vector<std::unique_ptr<GameObject>>* GetSiblingList() const;
    std::unique_ptr<GameObject> DetachFromSiblings();
    bool CheckUsable(std::string_view operation) const;

    std::string name_;
    std::string tag_ = "Untagged";
    Scene* scene_ = nullptr;
    GameObject* parent_ = nullptr;
    RectTransform* transform_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
};

// ---- Templates

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    return static_cast<T*>(AttachComponent(std::move(component)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->IsAlive()) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const auto& child : children_) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    out = GetComponents<T>();
    for (const auto& child : children_) {
        auto below = child->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

}  // namespace engine

// Every object has one; most callers of GetTransform() want it whole.
#include "engine/scene/RectTransform.h"
