#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;
class GameObject;

// A value an animation track writes into a property: up to four floats (a
// number, a vector, a colour as r, g, b, a, a quaternion as x, y, z, w), a
// flag (as 0 or 1 in v[0]), or a name (a sprite).
struct AnimValue {
    std::array<float, 4> v{};
    std::string name;
};

// How values of a property are blended between two keyframes.
enum class AnimValueKind {
    // Each float on its own (positions, sizes, colours, opacity).
    Vector,
    // Four floats x, y, z, w of a quaternion: normalised interpolation along
    // the shorter arc.
    Rotation,
    // Never interpolated: the earlier key's value holds until the next key
    // (flags, names). Name-valued properties (components == 0) always are.
    Discrete,
};

// How a clip reaches a property of a component: by the component's type
// name and the property's name, e.g. ("CanvasGroup", "alpha"),
// ("Image", "color"), ("RectTransform", "anchoredPosition"),
// ("GameObject", "active"). Each component type registers the properties it
// lets clips animate; the animation player resolves them once per target.
struct AnimatedProperty {
    // Number of floats the property takes (0 for a name-valued property).
    int components = 1;
    // Writes the value into the target object's component of that type.
    std::function<void(GameObject& target, const AnimValue& value)> set;
    // Reads the current value (for blending from the current pose, and tests).
    std::function<AnimValue(GameObject& target)> get;
    // True when the target has what the property needs (the component).
    std::function<bool(GameObject& target)> applies;
    // How two keys blend; a property with components == 0 is always Discrete.
    AnimValueKind kind = AnimValueKind::Vector;

    bool IsDiscrete() const { return components == 0 || kind == AnimValueKind::Discrete; }
};

class AnimatedProperties {
  public:
    // Registers (or replaces) a property. Safe to call more than once.
    static void Register(std::string_view componentType, std::string_view property,
                         AnimatedProperty binding);
    // The registered property, or null.
    static const AnimatedProperty* Find(std::string_view componentType, std::string_view property);
    // Registers the engine's own animatable properties (transform, active
    // flag, and those of the sets added with AddBuiltIns), once; later calls
    // do nothing.
    static void RegisterBuiltIns();
    // Adds a set of built-in properties, registered with the others by
    // RegisterBuiltIns() (at once when that already ran). Modules above this
    // one (the UI components) add theirs at engine start-up; the sets stay
    // through Reset(). Adding the same function again does nothing.
    static void AddBuiltIns(void (*registerSet)());
    // Moves whenever a new property is registered or Reset() drops them all:
    // whoever keeps Find() results looks again when it changed. (Replacing a
    // registered property keeps its address.)
    static std::uint64_t GetRevision();
    // Back to the start state: nothing registered (the built-in sets are
    // registered again by the next RegisterBuiltIns()).
    static void Reset();
};

}  // namespace engine
