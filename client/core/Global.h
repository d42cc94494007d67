#pragma once

#include <functional>
#include <string>

#include "client/core/GlobalApp.h"
#include "client/core/GlobalClock.h"
#include "client/core/GlobalColors.h"
#include "client/core/GlobalEasing.h"
#include "client/core/GlobalLog.h"
#include "client/core/GlobalPictures.h"
#include "client/core/GlobalQueries.h"
#include "client/core/GlobalSound.h"
#include "client/core/GlobalTimers.h"
#include "client/core/GlobalWatches.h"

namespace vorn {

// The app's toolbox: small process-wide helpers every screen reaches for.
// Each section below keeps its own state and its own reset; Reset() puts all
// of them back to the start state. The other sections are the base classes.
class Global : public GlobalApp,
               public GlobalTimers,
               public GlobalClock,
               public GlobalColors,
               public GlobalEasing,
               public GlobalWatches,
               public GlobalLog,
               public GlobalSound,
               public GlobalQueries,
               public GlobalPictures {
  public:
    // ----- Loading and lock overlays --------------------------------------
    // The loading overlay says the app is waiting and swallows every touch;
    // the lock overlay only swallows touches. The flags are the requested
    // states; calls are not counted, so one false undoes any number of trues.

    static constexpr const char* LOADING_SCREEN = "LoadingScreen";
    static constexpr const char* LOCK_SCREEN = "LockScreen";

    static bool isLoadScreenOpen();
    static bool isLockScreenOpen();

    // Presents the overlay screens: told the root screen's name and whether
    // to open or close it, once per change of a flag. The screen tree sets
    // it; without it only the flags change.
    using OverlayView = std::function<void(const std::string& screen, bool open)>;
    static const OverlayView& overlayView();
    static void SetOverlayView(OverlayView view);

    static void LoadScreen(bool l);
    static void LockScreen(bool l);

    // ----- Start state ----------------------------------------------------

    // Back to the start state (tests): overlays closed, no view, and every
    // base section reset.
    static void Reset();
};

}  // namespace vorn
