#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/ComponentType.h"
#include "engine/assets/MethodArg.h"
#include "engine/scene/GameObject.h"

namespace engine {

class SceneFields;

// Builds components from their type names. The engine's own components are
// registered on first use, by the sets added with AddBuiltIns (the modules
// above this one add theirs at engine start-up); the app registers its
// behaviours at start-up:
//
//   ComponentRegistry::Register<MenuScreen>().Method("Open", &MenuScreen::Open);
//
// A registered class T names itself with VORN_COMPONENT, is made by
// AddComponent<T>() (so it needs a public default constructor; without one it
// only carries methods), and takes its scene fields through a member
// `void LoadFields(const SceneFields&)` when it has one (a derived class
// calls its base's first). A Behaviour's "enabled" field is applied by the
// loader for every type.
class ComponentRegistry {
  public:
    // Registers T under T::kTypeName (replacing an earlier registration of
    // that name, methods included) and returns it, to add methods.
    template <class T>
    static ComponentType& Register();
    static ComponentType& RegisterType(std::string name,
                                       std::function<Component*(GameObject&)> create,
                                       std::function<void(Component&, const SceneFields&)> load);

    // Null when unknown.
    static const ComponentType* Find(std::string_view typeName);
    static std::vector<std::string> GetTypeNames();

    // The method `name` of the component's own type, else of one of its
    // registered base types. Null when none has it.
    static const ComponentMethod* FindMethod(const Component& component, std::string_view name);
    // Calls it; a missing method, a wrong kind of argument or an exception is
    // logged with the component's path and gives false.
    static bool CallMethod(Component& component, std::string_view name, const MethodArg& arg);
    // Whether `arg` suits `method`; the reason in `why` when not.
    static bool Accepts(const ComponentMethod& method, const MethodArg& arg, std::string* why);

    // Adds a set of built-in types, registered on first use after Behaviour
    // and the sets added before it (at once when that already happened). The
    // sets stay through Reset(). Adding the same function again does nothing.
    static void AddBuiltIns(void (*registerSet)());

    // Back to the start state: only the engine's own types, registered on next use.
    static void Reset();
};

template <class T>
ComponentType& ComponentRegistry::Register() {
    static_assert(std::is_base_of_v<Component, T>, "Register needs a component type");
    std::function<Component*(GameObject&)> create;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        create = [](GameObject& object) -> Component* { return object.AddComponent<T>(); };
    }
    std::function<void(Component&, const SceneFields&)> load;
    if constexpr (requires(T & t, const SceneFields& f) { t.LoadFields(f); }) {
        load = [](Component& c, const SceneFields& fields) {
            static_cast<T&>(c).LoadFields(fields);
        };
    }
    return RegisterType(std::string(T::kTypeName), std::move(create), std::move(load));
}

}  // namespace engine
