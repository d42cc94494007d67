#pragma once

namespace vorn {

// Makes the app's behaviour types known to scene files: the screen tree and
// every screen and control class. Once at start-up, before a scene loads;
// again after a reset of the engine's registry.
void RegisterAppTypes();

}  // namespace vorn
