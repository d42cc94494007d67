#pragma once

// What every test that builds screens shares: the reset of the single
// instances, and the root screen "UI" as the main scene makes it.

#include <initializer_list>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace vorn::uitest {

// Every client single instance back to its start state (ResetClient), then
// the engine's assets, scene loading and input. The engine's own clock and
// hooks are left to the caller.
void ResetUiStatics();

// An inactive root "UI" (720 x 1280, canvas, root screen) in `scene` with
// the scene files instantiated under it in order; the caller activates it.
engine::GameObject* BuildUiRoot(engine::Scene* scene, std::initializer_list<const char*> files);

}  // namespace vorn::uitest
