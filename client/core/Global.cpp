/*
 * Keeps two overlay flags and one presenter for the whole process. Both setters go through one
 * helper that passes on changes only.
 */
#include "client/core/Global.h"

#include <utility>

namespace vorn {

namespace {

// The overlays' requested states and their presenter.
bool loadScreenOpen = false;
bool lockScreenOpen = false;
Global::OverlayView view;

void SetOverlay(bool& flag, bool open, const char* screen) {
    // A repeated request ends here: true, true, false presents one open and one close. The flag is
    // written before the call, so a presenter that reads it sees the new state.
    if (flag == open) return;
    flag = open;
    // Copied: the view may replace itself while it runs.
    if (auto present = view) present(screen, open);
}

}  // namespace

void Global::LoadScreen(bool l) {
    SetOverlay(loadScreenOpen, l, LOADING_SCREEN);
}

void Global::LockScreen(bool l) {
    SetOverlay(lockScreenOpen, l, LOCK_SCREEN);
}

void Global::Reset() {
    // Written directly, so an overlay still open gets no close call.
    loadScreenOpen = false;
    lockScreenOpen = false;
    view = nullptr;
    GlobalApp::Reset();
    GlobalTimers::Reset();
    GlobalWatches::Reset();
    GlobalLog::Reset();
    GlobalPictures::Reset();
}

bool Global::isLoadScreenOpen() {
    return loadScreenOpen;
}

bool Global::isLockScreenOpen() {
    return lockScreenOpen;
}

const Global::OverlayView& Global::overlayView() {
    return view;
}

void Global::SetOverlayView(OverlayView overlayView) {
    view = std::move(overlayView);
}

}  // namespace vorn
