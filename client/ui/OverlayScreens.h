#pragma once

namespace vorn {

// Connects Global::LoadScreen and Global::LockScreen to the screen tree: a
// change of either flag opens or closes the root-level screen
// "LoadingScreen" or "LockScreen".
class OverlayScreens {
  public:
    // Sets Global's overlay view. Once at start-up, before the first overlay.
    static void Install();
    // Removes it again (only if it is still the one Install set).
    static void Uninstall();
};

}  // namespace vorn
