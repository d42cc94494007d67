#pragma once

#include <cstddef>

#include "client/data/JSON.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace vorn {

// The item places of the reward screens: children "PowerUp (0)", "PowerUp
// (1)", ... of one object, each with an "Image" (the item's icon) and its
// "Image/Text" (the count).
namespace RewardItems {

// How the shown places are laid out around the centre of their parent.
struct Ring {
    float radius = 200.f;
    // One item sits at the centre rather than straight below it.
    bool centreSingle = true;
};

// Hides every child of `places`.
void HideAll(engine::GameObject* places);

// Shows one place per pair of `items` (item name to count, in order) at
// (cos a, sin a) x radius with a = 2 pi k / n - pi / 2, the first straight
// below the centre. Pairs beyond the scene's places are logged and left out.
// Returns how many places were shown.
std::size_t Show(engine::GameObject* places, const JSON& items, Ring ring);

}  // namespace RewardItems

}  // namespace vorn
