/*
 * Runs path queries over the scene tree, then reads or writes the objects they matched. Queries
 * below a start object go straight to Resolve; scene-wide ones pass through the overload with
 * useCache, which may reuse an entry of the process-wide cache and rewords failures as "F:"
 * errors. Resolve fixes the starting object and Collect walks down from it, one tree level per
 * path segment. Results hold weak references, so each access checks again: setters skip objects
 * that are gone, and property getters go through Single.
 */
#include "client/core/Fhelper.h"

#include <utility>

#include "client/core/GlobalLog.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/platform/Log.h"
#include "engine/scene/ObjectPath.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

namespace vorn {

namespace {

// Logged by active() and text() when there is no single live object to read, so it stands for no
// match and for a destroyed object as well as for several matches.
constexpr const char* kManyObjects = "Vários objs retornos ...";

// The state behind the accessors of the same names.
struct FhelperState {
    // Keyed by the path text exactly as given. Entries hold weak references, which is why f tests
    // IsValid before it reuses one.
    std::unordered_map<std::string, Fhelper> cache;
};
FhelperState state;

}  // namespace

const std::unordered_map<std::string, Fhelper>& Fhelper::cache() {
    return state.cache;
}
const Fhelper Fhelper::defaultH;

// A null node leaves the set empty, so Count() is 0 and Single() gives null.
Fhelper::Fhelper(engine::GameObject* node) {
    if (node) objs.emplace_back(node);
}

// A null start makes this scene-wide, so the constructor can throw the "F:" error of f.
Fhelper::Fhelper(std::string_view path, const engine::GameObject* start) {
    *this = f(path, start);
}

// ---- Queries

Fhelper Fhelper::f(std::string_view path, const engine::GameObject* start) {
    // Only the scene-wide route adds the "F:" text. Below a given start, a path that matches
    // nothing is no error: it gives an empty set.
    if (!start) return f(path, false);
    return Resolve(path, start);
}

Fhelper Fhelper::f(std::string_view path, const engine::Component* start) {
    // A component without an object counts as no start at all.
    if (!start || !start->GetGameObject()) return f(path, false);
    return Resolve(path, start->GetGameObject());
}

// Needed for a literal nullptr, which would otherwise be ambiguous between the two pointer
// overloads.
Fhelper Fhelper::f(std::string_view path, std::nullptr_t) {
    return f(path, false);
}

Fhelper Fhelper::f(std::string_view path, bool useCache) {
    try {
        std::string key(path);
        if (useCache) {
            auto it = state.cache.find(key);
            // One destroyed object spoils the whole entry and the path is resolved anew. While all
            // of them exist the entry is returned as it was stored: objects added since are not in
            // it, and the first object is not looked up again, so it may have become inactive.
            if (it != state.cache.end() && it->second.IsValid()) return it->second;
        }
        Fhelper found = Resolve(path, nullptr);
        // An empty result is never stored, so a stale entry survives a run
        // that finds nothing.
        if (useCache && !found.objs.empty()) state.cache.insert_or_assign(std::move(key), found);
        return found;
    } catch (const std::exception& e) {
        // Whatever standard exception came in, callers see a std::runtime_error with the old
        // message as its reason.
        throw std::runtime_error(FindError(path, e.what()));
    }
}

// Scene-wide, "Canvas/Panel/." looks up "Canvas" by name, then collects the children of each
// "Panel" directly below it. With a start object "Canvas" is itself matched among the children of
// that start, since first stays 0.
Fhelper Fhelper::Resolve(std::string_view path, const engine::GameObject* start) {
    const std::vector<std::string_view> segments = engine::ObjectPath::Split(path);
    std::size_t first = 0;
    if (!start) {
        // The first segment is always a name here: the engine's look-up of
        // an active object.
        engine::GameObject* top = engine::GameObject::Find(segments.front());
        if (!top) {
            throw std::runtime_error("no active object named \"" + std::string(segments.front()) +
                                     "\"");
        }
        // Collect reads segs[index] without a bounds check, so it must never get an empty list; a
        // path of one segment ends here.
        if (segments.size() == 1) return Fhelper(top);
        start = top;
        first = 1;
    }
    // Parsed once before the walk, as Collect tests the same segment against many children.
    std::vector<engine::ObjectPathSegment> parsed;
    parsed.reserve(segments.size() - first);
    for (std::size_t i = first; i < segments.size(); ++i) {
        parsed.push_back(engine::ObjectPathSegment::Parse(segments[i]));
    }
    Fhelper found;
    Collect(*start, parsed, 0, found.objs);
    return found;
}

// Finishes the branch below one matching child before it looks at the next sibling, which gives
// the tree order of the result. Each step goes down exactly one level, so the recursion is as deep
// as the path is long and no object is collected twice.
void Fhelper::Collect(const engine::GameObject& node,
                      const std::vector<engine::ObjectPathSegment>& segs, std::size_t index,
                      std::vector<engine::WeakRef<engine::GameObject>>& out) {
    const bool last = index + 1 == segs.size();
    for (engine::GameObject* child : node.GetChildren()) {
        // A child that is no longer alive is passed over together with everything below it.
        if (!child->IsAlive() || !segs[index].Matches(*child)) continue;
        if (last) {
            out.emplace_back(child);
        } else {
            Collect(*child, segs, index + 1, out);
        }
    }
}

std::string Fhelper::FindError(std::string_view path, std::string_view reason) {
    return "F: Fail to find ( " + std::string(path) + " ) \n " + std::string(reason) + "\n" +
           GlobalLog::StackTrace();
}

// When a scene-wide query fails inside c() or cs(), the reason is itself a full "F:" message, so
// the text holds two traces.
std::string Fhelper::ComponentError(std::string_view typeName, std::string_view path,
                                    std::string_view reason) {
    return "C: Fail to get <" + std::string(typeName) + ">( " + std::string(path) + " ) \n " +
           std::string(reason) + "\n" + GlobalLog::StackTrace();
}

// ---- The matched set

bool Fhelper::IsValid() const {
    // An empty set passes, so callers who need a match have to check Count() too.
    for (const auto& obj : objs) {
        if (!obj.IsAlive()) return false;
    }
    return true;
}

// Objects that are gone keep their place, so the indexes of the others do not shift.
engine::GameObject* Fhelper::Get(std::size_t index) const {
    return index < objs.size() ? objs[index].Get() : nullptr;
}

void Fhelper::ClearCache() {
    state.cache = {};
}

// Counts matches, not survivors: with two matches of which one was destroyed the answer is still
// null.
engine::GameObject* Fhelper::Single() const {
    return objs.size() == 1 ? objs.front().Get() : nullptr;
}

engine::AnimationPlayer* Fhelper::Play(std::string_view anim) const {
    engine::AnimationPlayer* last = nullptr;
    // Iterating over a copy keeps the loop intact if starting or stopping a clip leads to a change
    // of objs.
    const auto snapshot = objs;
    for (const auto& obj : snapshot) {
        engine::GameObject* object = obj.Get();
        auto* player = object ? object->GetComponent<engine::AnimationPlayer>() : nullptr;
        if (!player) continue;
        if (anim.empty()) {
            // Play() starts from time 0, which is the rewind.
            const auto names = player->GetClipNames();
            // A player without clips starts nothing, yet still counts as the last player for the
            // return value.
            if (!names.empty()) player->Play(names.front());
        } else if (player->IsPlaying(anim)) {
            // A running clip goes on from where it is: only the others stop.
            for (const std::string& name : player->GetClipNames()) {
                if (name != anim) player->Stop(name);
            }
        } else {
            player->Play(anim);
        }
        last = player;
    }
    return last;
}

// ---- Properties

bool Fhelper::active() const {
    if (engine::GameObject* object = Single()) return object->IsActiveSelf();
    engine::Log::Error(kManyObjects);
    return false;
}

Fhelper& Fhelper::active(bool value) {
    ForEachAlive([value](engine::GameObject& o) { o.SetActive(value); });
    return *this;
}

std::optional<std::string> Fhelper::text() const {
    if (engine::GameObject* object = Single()) {
        if (auto* label = object->GetComponent<engine::Text>()) return label->GetText();
        if (auto* input = object->GetComponent<engine::InputField>()) return input->GetText();
    }
    // Also reached when the one object has neither component. The empty optional tells this apart
    // from a label whose text is empty.
    engine::Log::Error(kManyObjects);
    return std::nullopt;
}

Fhelper& Fhelper::text(std::string_view value) {
    ForEachAlive([value](engine::GameObject& o) {
        // An object with both components gets the text in its Text only, the same preference as
        // the getter.
        if (auto* label = o.GetComponent<engine::Text>()) {
            label->SetText(std::string(value));
        } else if (auto* input = o.GetComponent<engine::InputField>()) {
            input->SetText(value);
        }
    });
    return *this;
}

std::shared_ptr<const engine::Sprite> Fhelper::sprite() const {
    engine::GameObject* object = Single();
    auto* image = object ? object->GetComponent<engine::Image>() : nullptr;
    // Nothing is logged here; null can also mean an Image that has no sprite.
    return image ? image->GetSprite() : nullptr;
}

Fhelper& Fhelper::sprite(std::shared_ptr<const engine::Sprite> value) {
    // Capturing by reference is enough, as ForEachAlive has finished with the lambda when it
    // returns.
    ForEachAlive([&value](engine::GameObject& o) {
        if (auto* image = o.GetComponent<engine::Image>()) image->SetSprite(value);
    });
    return *this;
}

engine::Color Fhelper::color() const {
    if (engine::GameObject* object = Single()) {
        // Image comes before Text here and in the setter, so a value written to an object with
        // both is read back from the same component.
        if (auto* image = object->GetComponent<engine::Image>()) return image->GetColor();
        if (auto* label = object->GetComponent<engine::Text>()) return label->GetColor();
    }
    return engine::Color::Clear();
}

Fhelper& Fhelper::color(engine::Color value) {
    ForEachAlive([value](engine::GameObject& o) {
        if (auto* image = o.GetComponent<engine::Image>()) {
            image->SetColor(value);
        } else if (auto* label = o.GetComponent<engine::Text>()) {
            label->SetColor(value);
        }
    });
    return *this;
}

engine::Vector3 Fhelper::position() const {
    engine::GameObject* object = Single();
    return object ? object->GetTransform()->GetPosition() : engine::Vector3::Zero();
}

Fhelper& Fhelper::position(engine::Vector3 value) {
    // The matches of one query all lie at the same depth, so none is the parent of another and a
    // later write does not carry along an object already placed.
    ForEachAlive([value](engine::GameObject& o) { o.GetTransform()->SetPosition(value); });
    return *this;
}

engine::Vector3 Fhelper::localPosition() const {
    engine::GameObject* object = Single();
    return object ? object->GetTransform()->GetLocalPosition() : engine::Vector3::Zero();
}

Fhelper& Fhelper::localPosition(engine::Vector3 value) {
    ForEachAlive([value](engine::GameObject& o) { o.GetTransform()->SetLocalPosition(value); });
    return *this;
}

engine::Quaternion Fhelper::rotation() const {
    engine::GameObject* object = Single();
    return object ? object->GetTransform()->GetRotation() : engine::Quaternion::Identity();
}

Fhelper& Fhelper::rotation(const engine::Quaternion& value) {
    ForEachAlive([&value](engine::GameObject& o) { o.GetTransform()->SetRotation(value); });
    return *this;
}

engine::Quaternion Fhelper::localRotation() const {
    engine::GameObject* object = Single();
    return object ? object->GetTransform()->GetLocalRotation() : engine::Quaternion::Identity();
}

Fhelper& Fhelper::localRotation(const engine::Quaternion& value) {
    ForEachAlive([&value](engine::GameObject& o) { o.GetTransform()->SetLocalRotation(value); });
    return *this;
}

engine::Vector3 Fhelper::localScale() const {
    engine::GameObject* object = Single();
    // The fallback is zero, not one: copied to another object it would shrink that object to
    // nothing.
    return object ? object->GetTransform()->GetLocalScale() : engine::Vector3::Zero();
}

Fhelper& Fhelper::localScale(engine::Vector3 value) {
    ForEachAlive([value](engine::GameObject& o) { o.GetTransform()->SetLocalScale(value); });
    return *this;
}

}  // namespace vorn
