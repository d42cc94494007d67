#pragma once

// What every test that builds screens shares: the reset of the UI's
// single instances, and the root screen "UI" as the main scene makes it.

#include <initializer_list>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace vorn::uitest {

// Every UI single instance back to its start state: the message box, the
// overlays, the world, assets and scene loading, input, the screen tree and
// its controls, and the app's screens. The engine's own clock and hooks are
// left to the caller.
void ResetUiStatics();

// ResetUiStatics, then what screens showing the user's data read: the
// global helpers, the server client, and the picture caches.
void ResetUiAndDataStatics();

// An inactive root "UI" (720 x 1280, canvas, root screen) in `scene` with
// the scene files instantiated under it in order; the caller activates it.
engine::GameObject* BuildUiRoot(engine::Scene* scene, std::initializer_list<const char*> files);

}  // namespace vorn::uitest
