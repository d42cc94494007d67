#pragma once

#include <functional>
#include <string>

#include "client/ui/BaseUI.h"
#include "engine/input/PointerHandlers.h"
#include "engine/math/Vector3.h"
#include "engine/scene/WeakRef.h"

namespace engine {
class SceneFields;
}

namespace vorn {

// A viewport that moves its content (its first child) along one axis by
// direct finger drag, coasts after release and keeps the content within its
// extent. Scroll views nest (a horizontal strip inside a vertical list); one
// scroll view per axis follows a finger at a time, through the two static
// slots.
class ScrollUI : public BaseUI,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler {
    VORN_COMPONENT(ScrollUI, BaseUI)

  public:
    static constexpr int kNoPointer = -100;
    // Below this squared speed (units per second) coasting stops.
    static constexpr float kMinSpeedSquared = 100.f;

    ScrollUI() = default;
    ~ScrollUI() override;

    Direction direction = Direction::Vertical;
    float scrollValue = 0.f;
    float visibleSize = 0.f;
    float contentSize = 0.f;
    float scrollTotal = 0.f;
    engine::WeakRef<engine::RectTransform> rectContent;
    engine::WeakRef<BaseUI> elementUI;
    engine::WeakRef<ScrollUI> parentScroll;
    bool onScroll = false;
    int pointerId = kNoPointer;
    float scrollStartValue = 0.f;
    engine::Vector3 scrollStartPos;
    float lastScrollValue = 0.f;
    // Layout units per second.
    float scrollSpeed = 0.f;
    // Distance moved in the current drag; tells a scroll from a tap.
    float amountScrolled = 0.f;
    // When false, SetScroll keeps the value but leaves the content alone.
    bool canUpdate = true;
    std::function<void()> onScrollStart;
    std::function<void()> onScrollEnd;

    // The scroll view of each axis that follows a finger, or none.
    static const engine::WeakRef<ScrollUI>& currentVerticalScroll();
    static const engine::WeakRef<ScrollUI>& currentHorizontalScroll();
    // Whether an element is being dragged and dropped (DragUI::currentDrag()):
    // scrolling stops and buttons ignore releases meanwhile.
    static bool IsDragInProgress();

    // ---- Virtual slots
    // "ScrollUI::<parent name>/<own name>".
    std::string ToString() const override;
    void EnableUI() override;
    // Measures content and viewport and re-clamps the position.
    void UpdateUI(bool forceReset) override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    void SetScroll(float value);
    void SetScrollNormalized(float norm) { SetScroll(scrollTotal * norm); }
    // A content rectangle "ScrollContent" that fills the viewport.
    engine::RectTransform* CreateContent();

    // Field "direction" (Vertical, Horizontal).
    void LoadFields(const engine::SceneFields& fields);

    // Adds the scene check's rules: one content child, the viewport's pivot.
    static void AddSceneCheck();

    // Back to the start state (tests): no axis taken.
    static void Reset();

  protected:
    void LateUpdate() override;

  private:
    engine::WeakRef<ScrollUI>& AxisSlot() const;
    // The scroll value the pointer's position asks for.
    float ValueFromPointer() const;
};

}  // namespace vorn
