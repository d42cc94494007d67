#pragma once

#include <string>
#include <vector>

#include "client/ui/ScreenUI.h"
#include "engine/math/Color.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class Text;
}  // namespace engine

namespace vorn {

// The deck of illustrated cards that explains the game, swiped sideways; it
// wraps around, so past the last card comes the first. The third card holds
// a carousel of the items with each one's name and description, browsed
// with two arrows. Opened from the menu, and back to it.
class Tutorial : public ScreenUI {
    VORN_COMPONENT(Tutorial, ScreenUI)

  public:
    static constexpr float DIST_CARDS = 650.f;
    static constexpr float DIST_POWERS = 160.f;
    // The index of the card holding the item carousel ("Card_3").
    static constexpr int POWERS_CARD = 2;
    // Item icons further than this from the current one are not drawn.
    static constexpr int POWERS_SHOWN = 3;

    Tutorial() = default;
    ~Tutorial() override;

    static Tutorial* instance();

    // The offset of entry i from the current entry c in a list of n that
    // wraps: within about half the list on either side.
    static int WrappedOffset(int i, int c, int n);

    // ---- The deck
    std::vector<engine::WeakRef<engine::RectTransform>> cards;
    int currentCardShowing = 0;
    float startDragPos = -1.f;
    float startDragDiff = 0.f;
    float currentDragDiff = 0.f;
    float lastMousePos = 0.f;
    float swipeSpeed = 0.f;

    // ---- The item carousel
    std::vector<engine::WeakRef<engine::RectTransform>> powers;
    std::vector<std::string> nameList;
    int currentPowerIndex = 0;
    std::vector<int> indexPower;
    std::vector<float> indexPowerF;
    engine::WeakRef<engine::Text> TXT_PowerName;
    engine::WeakRef<engine::Text> TXT_PowerDescription;
    engine::Color ColorPowerName;
    engine::Color ColorPowerDescription;

    using ScreenUI::CloseScreen;
    using ScreenUI::OpenScreen;
    void EnableUI() override;
    void OpenScreen() override;
    void BackMethod() override;

    // ---- Buttons (bound in the scene)
    void GoToNextPower(int direction);
    void CloseTutorial();

    // Lays the cards out around the current one.
    void LayoutCards();
    // The icons and texts of the carousel, moved `t` of the way to rest.
    void UpdatePowers(float t);

    static void RegisterTypes();
    static void Reset();

  protected:
    void Update() override;

  private:
    void CollectCards();
    void LoadPowers();
    // The pointer's x in layout units.
    float PointerX() const;
    // Picks the front card when a drag ends.
    void ReleaseDrag();
};

}  // namespace vorn
