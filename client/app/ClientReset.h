#pragma once

namespace vorn {

// Every client single instance back to its start state, as in a new process
// on the same data folder, then the layers linked again (LinkLayers). The
// scene's objects are destroyed on the way (engine::World::Reset), at the
// point where what their components refer to still exists; the engine's
// other services (clock, hooks, settings, preferences, assets) are the
// caller's, reset with engine::ResetAll or one by one after this.
void ResetClient();

}  // namespace vorn
