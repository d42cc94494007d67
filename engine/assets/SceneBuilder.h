#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/SceneIssues.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class GameObject;
class Scene;
class SceneTemplate;
struct SceneComponentNode;
struct SceneNode;

// Builds the objects of a SceneTemplate, in steps so that a load can be
// spread over frames:
// 1. BuildSome() makes objects in file order, the top ones inactive, so that
//    no component wakes while the tree is incomplete; rectangles and
//    component fields are applied as each object is made;
// 2. Resolve() sets the object references and event bindings the fields
//    asked for, and checks sibling screens;
// 3. Activate() gives the top objects their written active flags, which
//    wakes the components (Awake, OnEnable) parents first.
// Abort() destroys whatever was built. Without an issue list every error
// throws a SceneError (the caller aborts); with one, issues are collected and
// the build goes on past them.
class SceneBuilder {
  public:
    // Builds under `parent` when given, else as root objects of `scene`.
    SceneBuilder(std::shared_ptr<const SceneTemplate> sceneTemplate, Scene* scene,
                 GameObject* parent, SceneIssues* collect);
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    std::size_t GetObjectCount() const { return entries_.size(); }
    std::size_t GetBuiltCount() const { return built_; }
    bool IsBuilt() const { return built_ == entries_.size(); }
    // Makes up to `budget` more objects; true when every object is made.
    bool BuildSome(std::size_t budget);
    void Resolve();
    void Activate();
    void Abort();

    // The built top objects still alive, in file order.
    std::vector<GameObject*> GetTops() const;
    // Every built object still alive, in file order.
    std::vector<GameObject*> GetObjects() const;
    // The file that wrote a built object (empty for others).
    std::string GetFileOf(const GameObject& object) const;

    // ---- For SceneFields
    // The object `path` names as seen from entry `entry`: "A/B" from the
    // top objects of the entry's file, "./B", "../B" and "." from the
    // entry's own object. Null, with the reason in `why`, when none.
    GameObject* FindObject(std::size_t entry, std::string_view path, std::string* why) const;
    void Defer(std::function<void()> resolve) { deferred_.push_back(std::move(resolve)); }
    void Report(SceneIssue issue) { SceneIssues::Report(collect_, std::move(issue)); }

  private:
    struct Entry {
        const SceneNode* node = nullptr;
        long parent = -1;
        WeakRef<GameObject> object;
    };

    void Flatten(const SceneNode& node, long parent);
    void BuildEntry(std::size_t index);
    void ApplyRect(const SceneNode& node, GameObject& object);
    void AddComponent(const SceneComponentNode& component, std::size_t index, GameObject& object);
    // Two siblings of one name that both carry a screen.
    void CheckScreens();

    std::shared_ptr<const SceneTemplate> template_;
    Scene* scene_;
    WeakRef<GameObject> parent_;
    bool hasParent_;
    SceneIssues* collect_;
    std::vector<Entry> entries_;
    std::size_t built_ = 0;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace engine
