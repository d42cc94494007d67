#pragma once

#include <string>

namespace engine {
class RectTransform;
}

namespace vorn {

// Emptying a container and naming where an object sits.
namespace CoreExtension {

// Schedules every child of `t` for destruction at the end of the frame (they
// are still there until then). Returns `t`.
engine::RectTransform* ClearChilds(engine::RectTransform* t);
// Destroys every child of `t` now, last child first. Returns `t`.
engine::RectTransform* ClearChildsImediate(engine::RectTransform* t);
// The names of `t`'s object and its ancestors, from the top of the scene
// down, joined by "/". Empty for null.
std::string FullPath(const engine::RectTransform* t);

}  // namespace CoreExtension

}  // namespace vorn
