/*
 * Owns the root objects in order, and creates, searches and tears them down. Searches go depth
 * first through the roots and pass over inactive branches. Teardown sends each root through
 * Object::DestroyImmediate under one dispatch scope, so raw pointers in its snapshot stay usable.
 */
#include "engine/scene/Scene.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

GameObject* FindBelow(GameObject* object, std::string_view name, bool byTag) {
    // An inactive object hides its whole branch: its children are not searched either.
    if (!object->IsActiveInHierarchy()) return nullptr;
    if (byTag ? object->CompareTag(name) : object->GetName() == name) return object;
    for (std::size_t i = 0; i < object->GetChildCount(); ++i) {
        if (GameObject* found = FindBelow(object->GetChild(i), name, byTag)) return found;
    }
    return nullptr;
}

}  // namespace

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name) {
    auto object = GameObject::Make(this, std::move(name));
    GameObject* raw = object.get();
    roots_.push_back(std::move(object));
    World::DispatchScope scope;
    // The root is already in the list here, so code that runs during activation can find it in the
    // scene.
    raw->RefreshActive();
    return raw;
}

GameObject* Scene::GetRoot(std::size_t index) const {
    if (index >= roots_.size()) {
        Log::Error("Scene " + name_ + ": root " + std::to_string(index) + " out of range (" +
                   std::to_string(roots_.size()) + " roots)");
        return nullptr;
    }
    return roots_[index].get();
}

std::vector<GameObject*> Scene::GetRoots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& r : roots_) {
        if (GameObject* found = FindBelow(r.get(), name, false)) return found;
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& r : roots_) {
        if (GameObject* found = FindBelow(r.get(), tag, true)) return found;
    }
    return nullptr;
}

void Scene::DestroyAll() {
    World::DispatchScope scope;
    // Handlers may create new roots while the old ones go; give up after a
    // while rather than loop for ever.
    for (int round = 0; round < 100 && !roots_.empty(); ++round) {
        // The walk uses a snapshot because destroying changes roots_. A root that a handler
        // destroyed earlier in the round fails the IsAlive test and is skipped; new roots wait for
        // the next round.
        for (GameObject* root : GetRoots()) Object::DestroyImmediate(root);
    }
    if (!roots_.empty()) {
        Log::Error("Scene " + name_ + ": objects keep being created while it unloads");
    }
}

}  // namespace engine
