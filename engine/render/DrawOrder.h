#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

class Graphic;

// One graphic as the frame draws it, with what the canvases, canvas groups
// and masks above it make of it.
struct DrawItem {
    Graphic* graphic = nullptr;
    // The product of the alphas of the enabled canvas groups at and above the
    // graphic's object, up to and including a group that ignores its parents.
    float alpha = 1.f;
    // The world rectangle the enabled masks above the object (not on it)
    // leave visible; none when no mask clips it. An empty intersection has
    // zero size: the graphic is wholly hidden (and takes no touches).
    std::optional<Rect> clip;
    // The sorting order of the layer it draws in.
    int sortingOrder = 0;
    // False for the graphic of a mask that hides it (showMaskGraphic off):
    // not painted, but still a surface for touches.
    bool painted = true;
    // Every enabled canvas group on the way blocks raycasts / is interactable
    // (up to and including a group that ignores its parents).
    bool blocksRaycasts = true;
    bool interactable = true;
};

// The order the frame is drawn in, back to front; ray casts walk the same
// list front to back, so what is seen on top is what is touched.
//
// - Scenes in load order, each scene's roots in order, each object before
//   its children, children in sibling order, and an object's graphics in
//   component order. Later siblings draw on top.
// - Layers: every scene root starts one (sorting order 0 unless it carries
//   a canvas), and so does every canvas with no canvas above it or that
//   overrides sorting (its sortingOrder). Other canvases draw in the layer of
//   the canvas above them. Layers are drawn whole, in ascending sorting
//   order; layers of equal order keep the order in which the walk met them,
//   so a nested overriding canvas of equal order draws over its parent layer.
// - Left out with everything below them: objects inactive in the hierarchy
//   and objects carrying a disabled canvas. Disabled graphics are left out.
//   Graphics without any canvas above them still draw (in their root's layer).
class DrawOrder {
  public:
    // Calls `visit` for every graphic that draws, back to front. The list is
    // gathered before the first call, so a visitor that changes the tree
    // sees the order as it was (a destroyed graphic reads !IsAlive()).
    static void ForEachGraphic(const std::function<void(const DrawItem&)>& visit);
    // The same list, back to front.
    static std::vector<DrawItem> Collect();
};

}  // namespace engine
