#include "client/core/Global.h"

bool Global::isLoadScreenOpen = false;
bool Global::isLockScreenOpen = false;
std::function<void(const std::string&, bool)> Global::overlayView;

namespace {

void SetOverlay(bool& flag, bool open, const char* screen) {
    if (flag == open) return;
    flag = open;
    // Copied: the view may replace itself while it runs.
    if (auto view = Global::overlayView) view(screen, open);
}

}  // namespace

void Global::LoadScreen(bool l) {
    SetOverlay(isLoadScreenOpen, l, LOADING_SCREEN);
}

void Global::LockScreen(bool l) {
    SetOverlay(isLockScreenOpen, l, LOCK_SCREEN);
}

void Global::Reset() {
    isLoadScreenOpen = false;
    isLockScreenOpen = false;
    overlayView = nullptr;
    GlobalApp::Reset();
    GlobalTimers::Reset();
    GlobalWatches::Reset();
    GlobalLog::Reset();
    GlobalPictures::Reset();
}
