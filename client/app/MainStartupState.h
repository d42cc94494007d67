#pragma once

namespace vorn {

class Main;

// The start-up state behind Main's accessors of the same names, shared by the
// files that make up Main (Main*.cpp) and included by nothing else.
struct MainStartupState {
    Main* instance = nullptr;
    bool isAwatingSplashAnim = false;
    bool isLoadingContent = false;
    bool isSceneStarted = false;
    bool isFullyLoadedAndLoggedAndShowedAllStartMessages = false;
    bool isAnalyticsLoaded = false;
};

// Defined in Main.cpp.
extern MainStartupState startup;

}  // namespace vorn
