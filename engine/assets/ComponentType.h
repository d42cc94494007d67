#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/assets/MethodArg.h"
#include "engine/scene/GameObject.h"

namespace engine {

class SceneFields;

// A method a scene may bind by name (button clicks and other persistent
// events): what argument it takes and how to call it on a component.
struct ComponentMethod {
    MethodArgKind argKind = MethodArgKind::None;
    // A number argument must be whole (the method takes an integer).
    bool integral = false;
    std::function<void(Component&, const MethodArg&)> call;
};

// One component type the scene loader can build: how to make it on an object,
// how to apply the fields a scene file gives it, and the methods scenes may
// call on it. Types that cannot be made (abstract bases such as Graphic)
// carry methods only.
class ComponentType {
  public:
    const std::string& GetName() const { return name_; }
    bool CanCreate() const { return static_cast<bool>(create_); }
    bool HasFields() const { return static_cast<bool>(loadFields_); }
    const ComponentMethod* FindMethod(std::string_view name) const;
    std::vector<std::string> GetMethodNames() const;
    // Adds a new component of this type to `object`; null when it cannot.
    Component* Create(GameObject& object) const { return create_ ? create_(object) : nullptr; }
    // Applies scene fields to a component of this type (nothing without a hook).
    void LoadFields(Component& component, const SceneFields& fields) const {
        if (loadFields_) loadFields_(component, fields);
    }

    // Exposes a member function with at most one argument (a text, a number
    // or a bool) under `name`; returns this type to chain.
    template <class T, class R, class... A>
    ComponentType& Method(std::string name, R (T::*fn)(A...)) {
        return AddMember<T, A...>(std::move(name), fn);
    }
    template <class T, class R, class... A>
    ComponentType& Method(std::string name, R (T::*fn)(A...) const) {
        return AddMember<T, A...>(std::move(name), fn);
    }
    ComponentType& Method(std::string name, ComponentMethod method);

  private:
    friend class ComponentRegistry;

    template <class A>
    static constexpr MethodArgKind KindOf() {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
            return MethodArgKind::Text;
        } else if constexpr (std::is_same_v<D, bool>) {
            return MethodArgKind::Bool;
        } else {
            static_assert(std::is_arithmetic_v<D>, "scene methods take a text, a number or a bool");
            return MethodArgKind::Number;
        }
    }

    template <class T, class... A, class F>
    ComponentType& AddMember(std::string name, F fn) {
        static_assert(sizeof...(A) <= 1, "a scene method takes at most one argument");
        ComponentMethod method;
        if constexpr (sizeof...(A) == 1) {
            using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
            method.argKind = KindOf<Arg>();
            method.integral = std::is_integral_v<Arg> && !std::is_same_v<Arg, bool>;
        }
        method.call = [fn, label = name_ + "." + name](Component& c, const MethodArg& arg) {
            T* target = dynamic_cast<T*>(&c);
            if (!target)
                throw std::logic_error(label + " called on a " + std::string(c.GetTypeName()));
            if constexpr (sizeof...(A) == 0) {
                (target->*fn)();
            } else {
                using Arg = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<A...>>>;
                if constexpr (KindOf<Arg>() == MethodArgKind::Text) {
                    (target->*fn)(Arg(arg.GetText()));
                } else if constexpr (KindOf<Arg>() == MethodArgKind::Bool) {
                    (target->*fn)(arg.GetBool());
                } else {
                    (target->*fn)(static_cast<Arg>(arg.GetNumber()));
                }
            }
        };
        return Method(std::move(name), std::move(method));
    }

    std::string name_;
    std::function<Component*(GameObject&)> create_;
    std::function<void(Component&, const SceneFields&)> loadFields_;
    std::map<std::string, ComponentMethod, std::less<>> methods_;
};

}  // namespace engine
