/*
 * Totals a scene's objects once, at construction; the tree is never changed through this class
 * afterwards, so the count stays right.
 */
#include "engine/assets/SceneTemplate.h"

namespace engine {

std::size_t SceneNode::CountObjects() const {
    std::size_t count = 1;
    for (const auto& child : children) count += child.CountObjects();
    return count;
}

SceneTemplate::SceneTemplate(std::string file, std::vector<SceneNode> tops)
    : file_(std::move(file)), tops_(std::move(tops)) {
    // Reads the member, since the parameter `tops` has already been moved from.
    for (const auto& top : tops_) objectCount_ += top.CountObjects();
}

}  // namespace engine
