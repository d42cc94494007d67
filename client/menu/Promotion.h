#pragma once

#include <string>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

// The current promotion (root-level screen "Promotion"): its picture and a
// button that opens its web page, fetched from the server each time the
// menu asks for it.
class Promotion : public ScreenUI {
    VORN_COMPONENT(Promotion, ScreenUI)

  public:
    Promotion() = default;
    ~Promotion() override;

    static const engine::WeakRef<Promotion>& instance();

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;

    void EnableUI() override;
    // Opens the header, then shows the screen.
    void OpenScreen() override;
    void BackMethod() override;

    // Offline: the offline alert. Otherwise "getPromotions" behind the
    // loading overlay; its answer fills and opens the screen, an error is
    // shown and leads home.
    static void ShowPromotion();

    // ---- Buttons (bound in the scene)
    void BtBack();

    static void RegisterTypes();
    static void Reset();

  private:
    void Show(const JSON& promotion);
};

// Whether the app may hand `url` to the system's browser: web addresses only.
bool IsWebAddress(const std::string& url);

}  // namespace vorn
