/*
 * Splits slash-separated paths and resolves them to objects. Find cuts the path, gathers the roots
 * of the loaded scenes in order and hands them to Match, which recurses one level of children per
 * segment. That walk compares plain names and does not use ObjectPathSegment, so "#" and "." have
 * no special meaning in it.
 */
#include "engine/scene/ObjectPath.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Depth first over same-named candidates: the first chain active all the
// way, else the first chain at all (in `fallback`).
GameObject* Match(const std::vector<GameObject*>& candidates,
                  const std::vector<std::string_view>& parts, std::size_t index,
                  GameObject*& fallback) {
    for (GameObject* o : candidates) {
        if (!o || o->GetName() != parts[index]) continue;
        if (index + 1 == parts.size()) {
            if (o->IsActiveInHierarchy()) return o;
            // Only the first inactive chain is kept, and the search goes on because a later
            // candidate may still be active.
            if (!fallback) fallback = o;
            continue;
        }
        // All branches share one fallback. For "A/B" with two roots named A, the first holding an
        // inactive B and the second an active one, the first B becomes the fallback and the second
        // is returned.
        if (GameObject* found = Match(o->GetChildren(), parts, index + 1, fallback)) return found;
    }
    return nullptr;
}

}  // namespace

ObjectPathSegment ObjectPathSegment::Parse(std::string_view segment) {
    if (segment.starts_with('#')) return {Kind::Tag, segment.substr(1)};
    if (segment.starts_with('.')) {
        return {Kind::Type,
                segment.size() == 1 ? std::string_view("Transform") : segment.substr(1)};
    }
    return {Kind::Name, segment};
}

bool ObjectPathSegment::Matches(const GameObject& object) const {
    switch (kind) {
        case Kind::Tag:
            return object.GetTag() == text;
        case Kind::Type:
            return object.GetComponentByTypeName(text) != nullptr;
        case Kind::Name:
            break;
    }
    return object.GetName() == text;
}

std::vector<std::string_view> ObjectPath::Split(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            // The tail is added even when empty, so the result has at least one segment and Match
            // can read parts[0].
            segments.push_back(path.substr(start));
            return segments;
        }
        segments.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

GameObject* ObjectPath::Find(std::string_view path) {
    const auto parts = Split(path);
    for (std::string_view part : parts) {
        if (part.empty()) return nullptr;
    }
    std::vector<GameObject*> roots;
    for (std::size_t s = 0; s < World::GetSceneCount(); ++s) {
        if (const Scene* scene = World::GetScene(s)) {
            auto sceneRoots = scene->GetRoots();
            roots.insert(roots.end(), sceneRoots.begin(), sceneRoots.end());
        }
    }
    GameObject* fallback = nullptr;
    GameObject* found = Match(roots, parts, 0, fallback);
    return found ? found : fallback;
}

}  // namespace engine
