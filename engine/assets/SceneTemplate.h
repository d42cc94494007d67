#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// One component as a scene file writes it: its type name and its fields.
struct SceneComponentNode {
    std::string type;
    // The component's JSON object without "type"; never null.
    std::shared_ptr<const nlohmann::json> fields;
};

// One object as a scene file writes it, includes already put in place.
struct SceneNode {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    // The "rect" object, or null when the file gives none.
    std::shared_ptr<const nlohmann::json> rect;
    std::vector<SceneComponentNode> components;
    std::vector<SceneNode> children;
    // The file the object is written in, relative to the assets folder.
    std::string file;
    // Object paths in a file start at that file's top objects: each file,
    // and each place a file is included, is a scope of its own. `scope` is
    // the one the object was written in.
    int scope = 0;
    // The scopes in which the object is a top object, with its name there:
    // the top object of an included file is a top of its own file (under the
    // name written there) and, when included at the top of another file, a
    // top of that one too (under the name the include gives it).
    std::vector<std::pair<int, std::string>> topNames;

    // This object and everything below it.
    std::size_t CountObjects() const;
};

// A parsed scene or prefab file with its includes in place, validated
// against the component registry: what the loader builds, and what a
// template field holds. Immutable and shared; Instantiate() builds a fresh,
// independent tree from it each time.
class SceneTemplate {
  public:
    SceneTemplate(std::string file, std::vector<SceneNode> tops);

    // The file, relative to the assets folder ("scenes/prefabs/Row.json").
    const std::string& GetFile() const { return file_; }
    const std::vector<SceneNode>& GetTopNodes() const { return tops_; }
    std::size_t GetObjectCount() const { return objectCount_; }

  private:
    std::string file_;
    std::vector<SceneNode> tops_;
    std::size_t objectCount_ = 0;
};

}  // namespace engine
