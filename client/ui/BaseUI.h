#pragma once

#include <string>

#include "client/core/ExtendedBehaviour.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"

namespace vorn {

class ScreenUI;

// Base of every UI element of the toolkit (screens, buttons, scroll views,
// stacking layouts): its rectangle, the scale that turns world distances into
// its layout units, the screen that contains it, and the measuring the
// layouts use.
//
// When its object becomes active, EnableUI() runs at once and UpdateUI(true)
// at the end of that frame, once every component has been updated.
class BaseUI : public ExtendedBehaviour {
    VORN_COMPONENT(BaseUI, ExtendedBehaviour)

  public:
    // The axis of the measuring operations.
    enum class Direction { Vertical = 0, Horizontal = 1 };

    BaseUI() = default;
    ~BaseUI() override;

    // The element's own rectangle: set when enabled, re-read on demand.
    engine::RectTransform* rectTransform = nullptr;
    // 1 / world scale on each axis: world distance times this is a distance
    // in the element's layout units.
    engine::Vector2 scaleUI = {1.f, 1.f};
    // The nearest screen above the element (never the element itself).
    engine::WeakRef<ScreenUI> parentScreen;

    // "<type>::<object name>".
    virtual std::string ToString() const;
    // Records the rectangle, the parent screen and scaleUI.
    virtual void EnableUI();
    // Re-reads the rectangle when not set yet or when forceReset, and
    // recomputes scaleUI. Layout elements lay themselves out here.
    virtual void UpdateUI(bool forceReset);
    // Whether every screen above the element is open. Before the element
    // has been enabled (a scene being checked, not run), whether no screen
    // among its 30 nearest ancestors has its canvas disabled.
    virtual bool IsVisible() const;

    // The nearest ScreenUI among the 30 objects above this one, or null.
    ScreenUI* GetDirectScreenParent();

    // The extent along `direction` of `rect` and its active descendants (down
    // to maxDescend levels), in this element's layout units.
    float GetDimention(const engine::RectTransform* rect, Direction direction,
                       int maxDescend) const;
    // The lowest (x) and highest (y) world coordinate along `direction` of
    // `rect` and its active descendants, folded into `minmax`.
    engine::Vector2 GetMinMax(const engine::RectTransform* rect, engine::Vector2 minmax,
                              Direction direction, int maxDescend) const;
    // How far the measured extent reaches below (x) and above (y) the
    // rectangle's pivot, in this element's layout units.
    engine::Vector2 GetMinMaxRelative(const engine::RectTransform* rect, Direction direction,
                                      int maxDescend) const;

  protected:
    void OnEnable() override;

    // EnableUI() has run at least once: the element lives in a running scene.
    bool WasEnabled() const { return enabledOnce_; }

  private:
    void RecomputeScaleUI();
    float AxisScale(Direction direction) const;

    bool enabledOnce_ = false;
};

}  // namespace vorn
