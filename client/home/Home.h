#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/data/JSON.h"
#include "client/ui/ScreenUI.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class Image;
class SceneFields;
class SceneTemplate;
}  // namespace engine

namespace vorn {

class ScrollUI;

// The main screen after sign-in: the user bar (picture, name, level), a row
// of pages swiped sideways or chosen with the page buttons, with one dot per
// page, and the ways to the profile and the menu. The category steps of the
// categories page and the sponsor introductions are its child screens; it
// also fills the list screen of a public journey group.
class Home : public ScreenUI {
    VORN_COMPONENT(Home, ScreenUI)

  public:
    static constexpr const char* SPONSOR_INTRO_SCREEN = "SponsorIntroScreen";
    static constexpr const char* PUBLIC_JOURNEY_SCREEN = "SelectPublicJourneyScreen";
    // Units per second of the glide to the current page.
    static constexpr float GLIDE_SPEED = 5000.f;
    // Seconds the screen stays locked while a page button's glide runs.
    static constexpr float PAGE_LOCK_SECONDS = 0.4f;

    Home() = default;
    ~Home() override;

    static Home* instance();

    // ---- The pages
    // The pages' horizontal scroll view.
    engine::WeakRef<ScrollUI> ScrollScreensHome;
    // The pages, in the order of the scroll content's children.
    std::vector<engine::WeakRef<ScreenUI>> scrollScreens;
    // One page's width, in layout units.
    float widthScreenUI = 720.f;
    int pageNumView = 0;
    std::vector<engine::WeakRef<engine::Image>> dots;

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    void BackMethod() override;

    void UpdateUserBar();
    void UpdateSubScreens();
    // After a swipe: one page at most towards where it was flung; whether
    // the page changed.
    bool CheckPageNum();

    // ---- Buttons (bound in the scene)
    void btSetPage(int numP);
    void btMenu();
    void OpenProfile();

    // The list screen of a public journey group ("title", "items": each
    // "name", "pin", "type").
    static void OpenSelectPublicJourney(const JSON& journeyGroup);

    // Field "btPublicJourney" (template).
    void LoadFields(const engine::SceneFields& fields);

    static void RegisterTypes();
    static void Reset();

  protected:
    void LateUpdate() override;

  private:
    void RedrawDots();
    void GlideToPage(float dt);
    void DecideGesture();
    void ShowNearPages();
    // The back key's step 5 and the page buttons: lock, then glide.
    void GoToPage(int numP, bool push);
    void OpenChild(const char* name);

    std::shared_ptr<const engine::SceneTemplate> btPublicJourney_;
    bool pagesReady_ = false;
};

}  // namespace vorn
