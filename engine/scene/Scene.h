#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// A loaded scene: a name and an ordered list of root objects, which it owns.
// Made and dropped by World.
class Scene {
  public:
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& GetName() const { return name_; }
    // A new active root object, after the others.
    GameObject* CreateObject(std::string name);
    std::size_t GetRootCount() const { return roots_.size(); }
    GameObject* GetRoot(std::size_t index) const;
    // A copy: safe to walk while the tree changes.
    std::vector<GameObject*> GetRoots() const;
    // The first object active in the hierarchy with that name, depth first.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;

  private:
    friend class World;
    friend class GameObject;

    explicit Scene(std::string name) : name_(std::move(name)) {}
    // Destroys every root now, last first.
    void DestroyAll();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
