#include "client/app/StartupEntryPoints.h"

#include <utility>

namespace vorn {

namespace {

void Continue(std::function<void()> cb) {
    if (cb) cb();
}

}  // namespace

void PopupScreen::CheckPopup(std::function<void()> cb) {
    Continue(std::move(cb));
}

}  // namespace vorn
