/*
 * Keeps one table, shared by the whole process, from "Type:property" to the functions that read
 * and write that property on a game object. RegisterBuiltIns() fills it with the active flag and
 * the transform's properties, then runs the sets that other modules handed to AddBuiltIns();
 * Find() looks entries up by the same key. The guard against filling twice lives inside the table,
 * so Reset() clears both together and the next RegisterBuiltIns() fills it afresh. The revision
 * counter and the list of sets live outside and survive a reset.
 */
#include "engine/anim/AnimatedProperty.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"

namespace engine {

namespace {

using Floats = std::array<float, 4>;

struct Registry {
    // Keyed "Type:property". A map keeps each entry's address while others
    // come and go, and Register() replaces a value in place, so the pointers
    // Find() hands out stay valid until Reset().
    std::map<std::string, AnimatedProperty, std::less<>> properties;
    // Part of the registry so that replacing it in Reset() also lets the built-ins be registered
    // again.
    bool builtInsRegistered = false;
};

// Outside the registry so that Reset() moves it on instead of back to 0.
std::uint64_t revision = 1;

// Outside the registry too: the sets outlive Reset().
std::vector<void (*)()>& BuiltInSets() {
    // Built on first use, so a set can be added even while other files' statics are still being
    // initialised.
    static std::vector<void (*)()> sets;
    return sets;
}

Registry& R() {
    static Registry registry;
    return registry;
}

// "CanvasGroup" and "alpha" give "CanvasGroup:alpha". Register() and Find() both build their key
// here, so the two cannot drift apart.
std::string Key(std::string_view componentType, std::string_view property) {
    std::string key(componentType);
    key += ':';
    key += property;
    return key;
}

// The transform getters and setters below dereference GetTransform() unchecked, so `applies` has
// to have returned true for a target before they are called.
bool HasTransform(GameObject& target) {
    return target.GetTransform() != nullptr;
}

// Unused floats are 0, so every transform property can share one getter and setter shape whatever
// its size.
Floats FromVector2(Vector2 v) {
    return {v.x, v.y, 0.f, 0.f};
}
Floats FromVector3(Vector3 v) {
    return {v.x, v.y, v.z, 0.f};
}
Vector2 ToVector2(const Floats& f) {
    return {f[0], f[1]};
}
Vector3 ToVector3(const Floats& f) {
    return {f[0], f[1], f[2]};
}

using TransformGet = std::function<Floats(const RectTransform&)>;
using TransformSet = std::function<void(RectTransform&, const Floats&)>;

// Registers a transform vector under both type names a clip may use, with
// one single-float property per axis ("localScale.x") next to the whole one.
void RegisterTransformVector(std::string_view name, int components, TransformGet get,
                             TransformSet set) {
    // Indexed by axis, so `components` must not exceed 4, which is also the size of Floats.
    static constexpr const char* kAxes[] = {"x", "y", "z", "w"};
    for (std::string_view type : {"RectTransform", "Transform"}) {
        AnimatedProperty whole;
        whole.components = components;
        whole.applies = HasTransform;
        // The closures copy `get` and `set` rather than move them: both type names and every axis
        // need them again.
        whole.set = [set](GameObject& target, const AnimValue& value) {
            set(*target.GetTransform(), value.v);
        };
        whole.get = [get](GameObject& target) {
            AnimValue value;
            value.v = get(*target.GetTransform());
            return value;
        };
        AnimatedProperties::Register(type, name, std::move(whole));

        for (int axis = 0; axis < components; ++axis) {
            AnimatedProperty one;
            one.components = 1;
            one.applies = HasTransform;
            // A single axis is written by reading the whole vector, changing one float and writing
            // it back. With localScale at (2, 3, 4), setting "localScale.y" to 5 writes (2, 5, 4),
            // so separate tracks for x and y leave each other's axis alone.
            one.set = [get, set, axis](GameObject& target, const AnimValue& value) {
                RectTransform& t = *target.GetTransform();
                Floats current = get(t);
                current[axis] = value.v[0];
                set(t, current);
            };
            one.get = [get, axis](GameObject& target) {
                AnimValue value;
                value.v[0] = get(*target.GetTransform())[axis];
                return value;
            };
            AnimatedProperties::Register(type, std::string(name) + "." + kAxes[axis],
                                         std::move(one));
        }
    }
}

void RegisterTransformProperties() {
    RegisterTransformVector(
        "anchoredPosition", 2,
        [](const RectTransform& t) { return FromVector2(t.GetAnchoredPosition()); },
        [](RectTransform& t, const Floats& f) { t.SetAnchoredPosition(ToVector2(f)); });
    RegisterTransformVector(
        "anchoredPosition3D", 3,
        [](const RectTransform& t) { return FromVector3(t.GetAnchoredPosition3D()); },
        [](RectTransform& t, const Floats& f) { t.SetAnchoredPosition3D(ToVector3(f)); });
    RegisterTransformVector(
        "localPosition", 3,
        [](const RectTransform& t) { return FromVector3(t.GetLocalPosition()); },
        [](RectTransform& t, const Floats& f) { t.SetLocalPosition(ToVector3(f)); });
    RegisterTransformVector(
        "localScale", 3, [](const RectTransform& t) { return FromVector3(t.GetLocalScale()); },
        [](RectTransform& t, const Floats& f) { t.SetLocalScale(ToVector3(f)); });
    // Angles blend as plain numbers, so 0 to 360 is a whole turn.
    RegisterTransformVector(
        "localEulerAngles", 3,
        [](const RectTransform& t) { return FromVector3(t.GetLocalEulerAngles()); },
        [](RectTransform& t, const Floats& f) { t.SetLocalEulerAngles(ToVector3(f)); });
    RegisterTransformVector(
        "sizeDelta", 2, [](const RectTransform& t) { return FromVector2(t.GetSizeDelta()); },
        [](RectTransform& t, const Floats& f) { t.SetSizeDelta(ToVector2(f)); });
    RegisterTransformVector(
        "anchorMin", 2, [](const RectTransform& t) { return FromVector2(t.GetAnchorMin()); },
        [](RectTransform& t, const Floats& f) { t.SetAnchorMin(ToVector2(f)); });
    RegisterTransformVector(
        "anchorMax", 2, [](const RectTransform& t) { return FromVector2(t.GetAnchorMax()); },
        [](RectTransform& t, const Floats& f) { t.SetAnchorMax(ToVector2(f)); });
    RegisterTransformVector(
        "pivot", 2, [](const RectTransform& t) { return FromVector2(t.GetPivot()); },
        [](RectTransform& t, const Floats& f) { t.SetPivot(ToVector2(f)); });

    // Rotation is registered apart from the vectors: it needs its own blend kind and gets no
    // per-axis entries, as one float of a quaternion means nothing alone.
    for (std::string_view type : {"RectTransform", "Transform"}) {
        AnimatedProperty rotation;
        rotation.components = 4;
        rotation.kind = AnimValueKind::Rotation;
        rotation.applies = HasTransform;
        rotation.set = [](GameObject& target, const AnimValue& value) {
            const Floats& f = value.v;
            // Values from a clip need not have length 1, so they are normalised here: (0, 0, 2, 2)
            // becomes about (0, 0, 0.707, 0.707).
            target.GetTransform()->SetLocalRotation(
                Quaternion(f[0], f[1], f[2], f[3]).Normalized());
        };
        rotation.get = [](GameObject& target) {
            Quaternion q = target.GetTransform()->GetLocalRotation();
            AnimValue value;
            value.v = {q.x, q.y, q.z, q.w};
            return value;
        };
        AnimatedProperties::Register(type, "localRotation", std::move(rotation));
    }
}

void RegisterObjectProperties() {
    AnimatedProperty active;
    active.components = 1;
    active.kind = AnimValueKind::Discrete;
    // The flag belongs to the object itself, so no component has to be present.
    active.applies = [](GameObject&) { return true; };
    active.set = [](GameObject& target, const AnimValue& value) {
        // Turns any float into a flag: 0.5 and above switches the object on, 0.49 switches it off.
        target.SetActive(value.v[0] >= 0.5f);
    };
    active.get = [](GameObject& target) {
        AnimValue value;
        value.v[0] = target.IsActiveSelf() ? 1.f : 0.f;
        return value;
    };
    AnimatedProperties::Register("GameObject", "active", std::move(active));
}

}  // namespace

void AnimatedProperties::Register(std::string_view componentType, std::string_view property,
                                  AnimatedProperty binding) {
    std::string key = Key(componentType, property);
    auto it = R().properties.find(key);
    // Assigning into the existing entry keeps its address, so pointers from Find() see the new
    // binding and the revision need not move.
    if (it != R().properties.end()) {
        it->second = std::move(binding);
    } else {
        R().properties.emplace(std::move(key), std::move(binding));
        // A new key can turn an earlier null from Find() into a hit, so holders of results must be
        // told to look again.
        ++revision;
    }
}

const AnimatedProperty* AnimatedProperties::Find(std::string_view componentType,
                                                 std::string_view property) {
    auto it = R().properties.find(Key(componentType, property));
    return it == R().properties.end() ? nullptr : &it->second;
}

void AnimatedProperties::RegisterBuiltIns() {
    if (R().builtInsRegistered) return;
    // Set before any set runs, so a set that calls RegisterBuiltIns() itself returns at once
    // instead of recursing.
    R().builtInsRegistered = true;
    RegisterObjectProperties();
    RegisterTransformProperties();
    // By index: a set may add another while it runs.
    for (std::size_t i = 0; i < BuiltInSets().size(); ++i) BuiltInSets()[i]();
}

void AnimatedProperties::AddBuiltIns(void (*registerSet)()) {
    auto& sets = BuiltInSets();
    // Null and repeated functions are dropped, so the list holds each set once.
    if (!registerSet || std::find(sets.begin(), sets.end(), registerSet) != sets.end()) return;
    sets.push_back(registerSet);
    // The one-time fill has already passed, so a late set registers itself now; it stays in the
    // list for the fill after a Reset().
    if (R().builtInsRegistered) registerSet();
}

// Starts at 1 and only goes up, so a caller that begins with 0 sees a change on its first check.
std::uint64_t AnimatedProperties::GetRevision() {
    return revision;
}

// Destroys every entry, which leaves all pointers from Find() dangling; the revision step is what
// tells their holders.
void AnimatedProperties::Reset() {
    R() = Registry();
    ++revision;
}

}  // namespace engine
