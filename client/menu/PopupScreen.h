#pragma once

#include <functional>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The announcement the server may send at start-up (root-level, partial
// screen "PopupScreen"): a picture, a link button and a close button. Shown
// once per announcement key, or at every start while its forced period
// ("dateEndForce") lasts.
class PopupScreen : public ScreenUI {
    VORN_COMPONENT(PopupScreen, ScreenUI)

  public:
    static constexpr const char* VIEW_PREFIX = "view_";

    PopupScreen() = default;
    ~PopupScreen() override;

    static const engine::WeakRef<PopupScreen>& instance();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    void EnableUI() override;

    // The start-up step after the terms of use: shows Server::popup() when
    // its dates say so and continues with `cb` once it is closed (at once
    // when nothing is shown). A record that cannot be read is logged and
    // skipped. `cb` runs exactly once.
    static void CheckPopup(std::function<void()> cb);

    static void RegisterTypes();
    static void Reset();

  private:
    // Fills and opens the screen; false (logged) when the tree has none.
    static bool Show(const JSON& popup, const std::function<void()>& done);
};

}  // namespace vorn
