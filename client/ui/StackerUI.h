#pragma once

#include <string>

#include "client/ui/BaseUI.h"

namespace engine {
class SceneFields;
}

namespace vorn {

// Places the active children of its rectangle one after another along one
// axis, with padding and spacing, and resizes itself to fit them. The pivot
// on the axis (0 or 1) gives the direction of growth. Stacks nest: a child
// stack is laid out before it is measured.
class StackerUI : public BaseUI {
    VORN_COMPONENT(StackerUI, BaseUI)

  public:
    static constexpr int kMaxDepthMeasure = 3;

    StackerUI() = default;
    ~StackerUI() override;

    Direction direction = Direction::Vertical;
    float paddingStart = 0.f;
    float paddingEnd = 0.f;
    float spacing = 0.f;
    // How many levels of a child's descendants count when it is measured.
    int depthMeasure = 1;

    // "StackerUI::<parent name>/<own name>".
    std::string ToString() const override;
    void UpdateUI(bool forceReset) override;

    // Fields "direction" (Vertical, Horizontal), "paddingStart",
    // "paddingEnd", "spacing", "depthMeasure".
    void LoadFields(const engine::SceneFields& fields);

    // Adds the scene check's rule: a stack whose pivot cannot grow.
    static void AddSceneCheck();

  private:
    void Layout();
};

}  // namespace vorn
