#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPath.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class AnimationPlayer;
class Sprite;
}  // namespace engine

namespace vorn {

// A path query over the object tree and the set of objects it matched.
//
// The path grammar is the engine's (engine::ObjectPath, docs/engine.md):
// split at every "/" (empty segments included), each segment "#tag",
// ".Type" ("." alone is ".Transform": every child) or a name. Each segment
// picks, among the direct children of every object picked so far, those that
// match it; inactive children match too. Without a start object the first
// segment names an active scene object (GameObject::Find, always by name)
// and is consumed.
//
// The result keeps tree order and is a snapshot: it does not follow later
// changes of the tree. The property accessors write every matched object and
// read only when exactly one object matched (otherwise a default).
class Fhelper {
  public:
    // The matched objects, in depth-first tree order.
    std::vector<engine::WeakRef<engine::GameObject>> objs;

    // Scene-wide queries asked for with useCache, by path.
    static const std::unordered_map<std::string, Fhelper>& cache();
    // A query with no objects.
    static const Fhelper defaultH;

    Fhelper() = default;
    // Exactly `node` (nothing when null).
    explicit Fhelper(engine::GameObject* node);
    // The query `path` below `start`; scene-wide when `start` is null.
    Fhelper(std::string_view path, const engine::GameObject* start);

    // ---- Queries
    // Below `start` (a component starts at its object). A null start makes it
    // scene-wide, with the scene-wide errors.
    static Fhelper f(std::string_view path, const engine::GameObject* start);
    static Fhelper f(std::string_view path, const engine::Component* start);
    static Fhelper f(std::string_view path, std::nullptr_t);
    // Scene-wide, optionally through `cache`. Throws std::runtime_error
    // "F: Fail to find ( path ) \n <reason>\n<trace>" when the first segment
    // names no active object. A cached entry is reused while all its objects
    // exist; only non-empty results are stored.
    static Fhelper f(std::string_view path, bool useCache = false);

    // The component T of the first matched object (null when it lacks one);
    // T may be engine::GameObject for the object itself. Throws
    // std::runtime_error "C: Fail to get <T>( path ) \n <reason>\n<trace>"
    // when the query fails or matches nothing.
    template <class T>
    static T* c(std::string_view path, const engine::GameObject* start);
    template <class T>
    static T* c(std::string_view path, const engine::Component* start);
    template <class T>
    static T* c(std::string_view path, bool useCache = false);

    // The components T of the matched objects, skipping objects without one;
    // empty when nothing matched. Throws as c() when the query fails.
    template <class T>
    static std::vector<T*> cs(std::string_view path, const engine::GameObject* start);
    template <class T>
    static std::vector<T*> cs(std::string_view path, const engine::Component* start);
    template <class T>
    static std::vector<T*> cs(std::string_view path, bool useCache = false);

    // The same list for this query's objects.
    template <class T>
    std::vector<T*> GetCs() const;
    // `cb` once per matched object, in order, with its component T (null when
    // it has none or the object is gone).
    template <class T>
    void each(const std::function<void(T*)>& cb) const;

    // Every matched object still exists.
    bool IsValid() const;
    std::size_t Count() const { return objs.size(); }
    // The matched object at `index` (null when gone or out of range).
    engine::GameObject* Get(std::size_t index) const;

    static void ClearCache();
    // Back to the start state (tests): an empty cache.
    static void Reset() { ClearCache(); }

    // Plays on every matched object that has an animation player: the clip
    // `anim` (one already playing goes on without a rewind), or the player's
    // first clip from time 0 when `anim` is empty.
    // Returns the last such player, or null.
    engine::AnimationPlayer* Play(std::string_view anim) const;

    // ---- Properties: setters write every matched object; getters read the
    // one matched object, else give the default on the right.
    // The object's own active flag; else logs "Vários objs retornos ..." and false.
    bool active() const;
    Fhelper& active(bool value);
    // The Text's text, else the InputField's; else logs and none.
    std::optional<std::string> text() const;
    Fhelper& text(std::string_view value);
    // The Image's sprite; else null.
    std::shared_ptr<const engine::Sprite> sprite() const;
    Fhelper& sprite(std::shared_ptr<const engine::Sprite> value);
    // The Image's colour, else the Text's; else (0, 0, 0, 0).
    engine::Color color() const;
    Fhelper& color(engine::Color value);
    // World position; else zero.
    engine::Vector3 position() const;
    Fhelper& position(engine::Vector3 value);
    // Position in the parent's space; else zero.
    engine::Vector3 localPosition() const;
    Fhelper& localPosition(engine::Vector3 value);
    // World rotation; else identity.
    engine::Quaternion rotation() const;
    Fhelper& rotation(const engine::Quaternion& value);
    // Rotation relative to the parent; else identity.
    engine::Quaternion localRotation() const;
    Fhelper& localRotation(const engine::Quaternion& value);
    // Scale relative to the parent; else zero.
    engine::Vector3 localScale() const;
    Fhelper& localScale(engine::Vector3 value);

    // The messages of the two query errors.
    static std::string FindError(std::string_view path, std::string_view reason);
    static std::string ComponentError(std::string_view typeName, std::string_view path,
                                      std::string_view reason);

  private:
    // The matching itself; throws std::runtime_error when a scene-wide path
    // names no active first object.
    static Fhelper Resolve(std::string_view path, const engine::GameObject* start);
    static void Collect(const engine::GameObject& node,
                        const std::vector<engine::ObjectPathSegment>& segs, std::size_t index,
                        std::vector<engine::WeakRef<engine::GameObject>>& out);
    // The one live object when exactly one matched, else null.
    engine::GameObject* Single() const;
    template <class Fn>
    void ForEachAlive(Fn&& fn) const;

    template <class T>
    static constexpr std::string_view TypeName();
    template <class T>
    static T* ComponentOf(engine::GameObject* object);
    template <class T, class Query>
    static T* First(std::string_view path, Query&& query);
    template <class T, class Query>
    static std::vector<T*> All(std::string_view path, Query&& query);
};

// ---- Templates

template <class T>
constexpr std::string_view Fhelper::TypeName() {
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        return "GameObject";
    } else {
        return T::kTypeName;
    }
}

template <class T>
T* Fhelper::ComponentOf(engine::GameObject* object) {
    if (!object) return nullptr;
    if constexpr (std::is_same_v<T, engine::GameObject>) {
        return object;
    } else {
        static_assert(std::is_base_of_v<engine::Component, T>, "a component type or GameObject");
        return object->GetComponent<T>();
    }
}

template <class T, class Query>
T* Fhelper::First(std::string_view path, Query&& query) {
    try {
        Fhelper found = query();
        if (found.objs.empty()) throw std::runtime_error("nothing matches the path");
        return ComponentOf<T>(found.objs.front().Get());
    } catch (const std::exception& e) {
        throw std::runtime_error(ComponentError(TypeName<T>(), path, e.what()));
    }
}

template <class T, class Query>
std::vector<T*> Fhelper::All(std::string_view path, Query&& query) {
    try {
        return query().template GetCs<T>();
    } catch (const std::exception& e) {
        throw std::runtime_error(ComponentError(TypeName<T>(), path, e.what()));
    }
}

template <class T>
T* Fhelper::c(std::string_view path, const engine::GameObject* start) {
    return First<T>(path, [&] { return f(path, start); });
}
template <class T>
T* Fhelper::c(std::string_view path, const engine::Component* start) {
    return First<T>(path, [&] { return f(path, start); });
}
template <class T>
T* Fhelper::c(std::string_view path, bool useCache) {
    return First<T>(path, [&] { return f(path, useCache); });
}

template <class T>
std::vector<T*> Fhelper::cs(std::string_view path, const engine::GameObject* start) {
    return All<T>(path, [&] { return f(path, start); });
}
template <class T>
std::vector<T*> Fhelper::cs(std::string_view path, const engine::Component* start) {
    return All<T>(path, [&] { return f(path, start); });
}
template <class T>
std::vector<T*> Fhelper::cs(std::string_view path, bool useCache) {
    return All<T>(path, [&] { return f(path, useCache); });
}

template <class T>
std::vector<T*> Fhelper::GetCs() const {
    std::vector<T*> out;
    for (const auto& obj : objs) {
        if (T* component = ComponentOf<T>(obj.Get())) out.push_back(component);
    }
    return out;
}

template <class T>
void Fhelper::each(const std::function<void(T*)>& cb) const {
    if (!cb) return;
    // A copy: the callback may run queries or change the tree.
    const auto snapshot = objs;
    for (const auto& obj : snapshot) cb(ComponentOf<T>(obj.Get()));
}

template <class Fn>
void Fhelper::ForEachAlive(Fn&& fn) const {
    for (const auto& obj : objs) {
        if (engine::GameObject* object = obj.Get()) fn(*object);
    }
}

}  // namespace vorn
