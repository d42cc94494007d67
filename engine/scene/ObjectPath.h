#pragma once

#include <string>
#include <string_view>

namespace engine {

class GameObject;

// Finds objects by path: "Canvas/Home/btPlay" names a root object (over the
// roots of every loaded scene, in order) and then children by name. Where
// siblings share a name, a chain that is active all the way wins over one
// that is not; otherwise the first in order.
class ObjectPath {
  public:
    static GameObject* Find(std::string_view path);
};

}  // namespace engine
