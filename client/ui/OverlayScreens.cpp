/*
 * Hands Global a function that opens or closes an overlay screen by name, and takes it back on
 * request without disturbing a view set by other code.
 */
#include "client/ui/OverlayScreens.h"

#include <exception>
#include <string>

#include "client/core/Global.h"
#include "client/ui/ScreenUI.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

bool installed = false;

void Present(const std::string& screen, bool open) {
    try {
        if (open) {
            ScreenUI::OpenRootScreen(screen);
        } else {
            ScreenUI::CloseRootScreen(screen);
        }
    } catch (const std::exception& e) {
        // A scene without the overlay (a test, a tool) keeps only the flag.
        engine::Log::Warning(std::string("Overlay ") + screen + ": " + e.what());
    }
}

}  // namespace

void OverlayScreens::Install() {
    Global::SetOverlayView(&Present);
    installed = true;
}

void OverlayScreens::Uninstall() {
    if (!installed) return;
    installed = false;
    // target() gives null unless the view holds exactly this type of function pointer, so a lambda
    // or another function set since stays in place.
    auto* target = Global::overlayView().target<void (*)(const std::string&, bool)>();
    if (target && *target == &Present) Global::SetOverlayView(nullptr);
}

}  // namespace vorn
