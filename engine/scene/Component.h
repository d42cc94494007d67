#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class RectTransform;

// Put first in the body of every component class: gives the class its type
// name (the unqualified class name) and makes it answer to the names of its
// bases too, so that a lookup by "Component" finds every component.
#define VORN_COMPONENT(Type, Base)                                    \
  public:                                                             \
    static constexpr std::string_view kTypeName = #Type;              \
    std::string_view GetTypeName() const override {                   \
        return kTypeName;                                             \
    }                                                                 \
    bool IsOfTypeName(std::string_view typeName) const override {     \
        return typeName == kTypeName || Base::IsOfTypeName(typeName); \
    }

// Something attached to a game object. Components are made with their
// default state, added with GameObject::AddComponent<T>() and owned by the
// object; the object is known from Awake() on (not in the constructor).
//
// Lifecycle: Awake() once, the first time the object is active in the
// hierarchy (at once when added to an active object); OnEnable() each time it
// becomes active and enabled, OnDisable() each time that ends; OnDestroy() at
// destruction, only if Awake() ran. Exceptions thrown by any of these are
// logged with the component's path and the engine goes on.
class Component : public Object {
  public:
    static constexpr std::string_view kTypeName = "Component";
    virtual std::string_view GetTypeName() const { return kTypeName; }
    // True for this class's name and the names of its bases.
    virtual bool IsOfTypeName(std::string_view typeName) const { return typeName == kTypeName; }

    GameObject* GetGameObject() const { return gameObject_; }
    RectTransform* GetTransform() const;
    const std::string& GetName() const;
    // Components are always enabled; Behaviour adds a flag of its own.
    virtual bool IsEnabled() const { return true; }
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    // The object's path, a dot and the type name: "Canvas/Header/Title.Text".
    std::string GetPath() const override;

    // Shortcuts to the object's lookups.
    template <class T>
    T* GetComponent() const;

  protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    void DestroyNow() override;
    bool CheckDestroyable() const override;
    // Brings Awake/OnEnable/OnDisable in line with the object's state.
    void SyncLifecycle();

  private:
    friend class GameObject;
    friend class World;
    // For Behaviour: the enabled state changes, just before OnEnable or
    // OnDisable is delivered.
    virtual void EnabledStateChanged(bool /*enabled*/) {}

    GameObject* gameObject_ = nullptr;
    bool awakeCalled_ = false;
    bool enableCalled_ = false;
    bool destroying_ = false;
};

}  // namespace engine

// Defines the template shortcuts above.
#include "engine/scene/GameObject.h"
