#pragma once

#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// One segment of an object path, told apart by its first character: "#tag"
// matches by tag, ".Type" by carrying a component of that type name ("."
// alone is ".Transform", which every object carries), anything else by the
// exact name. The text is a view into the path it came from.
struct ObjectPathSegment {
    enum class Kind { Name, Tag, Type };

    Kind kind = Kind::Name;
    // The name, the tag or the type name.
    std::string_view text;

    static ObjectPathSegment Parse(std::string_view segment);
    bool Matches(const GameObject& object) const;
};

// Object paths: segments separated by "/" ("Canvas/Home/btPlay"). The
// grammar is in docs/engine.md ("Object paths"); each user keeps its own
// rule for which segment kinds it reads and where the walk starts.
class ObjectPath {
  public:
    // Every "/" splits, so empty segments stay: "" is one empty segment,
    // "a//b" and "a/" have an empty one inside and at the end.
    static std::vector<std::string_view> Split(std::string_view path);

    // Names only: a root object's name (over the roots of every loaded
    // scene, in order) and then children by name; a path with an empty
    // segment names nothing. Where siblings share a name, a chain that is
    // active all the way wins over one that is not; otherwise the first in
    // order.
    static GameObject* Find(std::string_view path);
};

}  // namespace engine
