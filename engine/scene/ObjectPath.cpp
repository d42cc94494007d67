#include "engine/scene/ObjectPath.h"

#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

std::vector<std::string_view> Split(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Depth first over same-named candidates: the first chain active all the
// way, else the first chain at all (in `fallback`).
GameObject* Match(const std::vector<GameObject*>& candidates,
                  const std::vector<std::string_view>& parts, std::size_t index,
                  GameObject*& fallback) {
    for (GameObject* o : candidates) {
        if (!o || o->GetName() != parts[index]) continue;
        if (index + 1 == parts.size()) {
            if (o->IsActiveInHierarchy()) return o;
            if (!fallback) fallback = o;
            continue;
        }
        if (GameObject* found = Match(o->GetChildren(), parts, index + 1, fallback)) return found;
    }
    return nullptr;
}

}  // namespace

GameObject* ObjectPath::Find(std::string_view path) {
    const auto parts = Split(path);
    if (path.empty()) return nullptr;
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
