#pragma once

#include <string>
#include <vector>

#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class CanvasGroup;
}  // namespace engine

namespace vorn {

// The bar along the top of the home screen and its neighbours: the logo,
// which leads home, and the banner shown while the server client is in
// offline mode, with a button that tries to reconnect. A partial screen of
// the root, opened by the screens that carry it; it closes itself once the
// current screen is none of them.
class Header : public ScreenUI {
    VORN_COMPONENT(Header, ScreenUI)

  public:
    static constexpr const char* SCREEN = "Header";
    // The screens the logo leads home from (and that carry the header).
    static const std::vector<std::string> LOGO_HOME_SCREENS;

    Header() = default;
    ~Header() override;

    static Header* instance();

    engine::WeakRef<engine::CanvasGroup> offlineModeCanvas;
    bool isOfflineModeShowing = false;

    void EnableUI() override;
    void ShowOfflineMode(bool show);

    // ---- Buttons (bound in the scene)
    void BtLogoHeader();
    void BtReconnect();

    static void RegisterTypes();
    static void Reset();

  protected:
    void LateUpdate() override;
};

}  // namespace vorn
