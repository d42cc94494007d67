#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Sprite;
}  // namespace engine

namespace vorn {

// The decorations of a block, the same on the player's map and in the
// editor: each image of the path shape's "imgs" group gets a picture of the
// block's theme, picked by a generator of its own seeded with the block's
// number and the title's length, so every drawing of a journey shows the
// same ones, none larger than kMax x kMax units.
class JourneyDecorations {
  public:
    static constexpr float kMax = 180.f;

    static void Draw(engine::GameObject* imgs,
                     const std::vector<std::shared_ptr<const engine::Sprite>>& things, int blockNum,
                     std::size_t titleLength);
};

}  // namespace vorn
