/*
 * Flattens the loaded scenes into one back-to-front list of graphics. Collect() sends each root
 * through a Walker, which goes down the tree parent first, appending items to layers while an
 * Inherited value carries alpha, clip, input flags and the current layer downwards. The layers are
 * then sorted by order and joined. Because that value is passed by copy, what one object changes
 * reaches its own subtree but not its siblings.
 */
#include "engine/render/DrawOrder.h"

#include <algorithm>
#include <cstddef>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    const float left = std::max(a.x, b.x);
    const float bottom = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float top = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet would give a negative size, so it is held at zero: spans 0..10
    // and 20..30 give left 20, right 10 and width 0.
    return {left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)};
}

struct Layer {
    int order = 0;
    std::vector<DrawItem> items;
};

// What the objects above pass down to an object's subtree.
struct Inherited {
    float alpha = 1.f;
    std::optional<Rect> clip;
    bool blocksRaycasts = true;
    bool interactable = true;
    bool underCanvas = false;
    // An index, not a pointer: NewLayer() may reallocate the vector while callers further up still
    // hold their layer.
    std::size_t layer = 0;
};

class Walker {
  public:
    std::vector<Layer> layers;

    void WalkRoot(const GameObject& root) {
        Inherited state;
        state.layer = NewLayer(0);
        Walk(root, state);
    }

  private:
    std::size_t NewLayer(int order) {
        layers.push_back({order, {}});
        return layers.size() - 1;
    }

    void Walk(const GameObject& object, Inherited state) {
        if (!object.IsActiveInHierarchy()) return;

        const Canvas* canvas = nullptr;
        for (const Canvas* c : object.GetComponents<Canvas>()) {
            if (!c->IsEnabled()) return;  // hides everything below, nested canvases too
            // With several canvases on an object the first one sets the sorting, but the loop goes
            // on, since a later disabled one still hides the object.
            if (!canvas) canvas = c;
        }
        if (canvas) {
            const bool ownLayer = !state.underCanvas || canvas->IsOverrideSorting();
            if (ownLayer) {
                // A scene root's fresh layer is taken over rather than left empty.
                if (object.GetParent() || !layers[state.layer].items.empty()) {
                    state.layer = NewLayer(canvas->GetSortingOrder());
                } else {
                    layers[state.layer].order = canvas->GetSortingOrder();
                }
            }
            state.underCanvas = true;
        }

        // Groups on this object: one that ignores its parents drops what came from above.
        const auto groups = object.GetComponents<CanvasGroup>();
        bool ignoreParents = false;
        for (const CanvasGroup* g : groups) {
            if (g->IsEnabled() && g->IsIgnoringParentGroups()) ignoreParents = true;
        }
        // The reset comes before any group here is applied, so component order does not matter:
        // with 0.5 from above and groups of 0.8 and 0.5, one of them ignoring parents, alpha is
        // 0.4, not 0.2.
        if (ignoreParents) {
            state.alpha = 1.f;
            state.blocksRaycasts = true;
            state.interactable = true;
        }
        for (const CanvasGroup* g : groups) {
            if (!g->IsEnabled()) continue;
            state.alpha *= g->GetAlpha();
            state.blocksRaycasts = state.blocksRaycasts && g->IsBlockingRaycasts();
            state.interactable = state.interactable && g->IsInteractable();
        }

        // The object's own graphics are clipped by the masks above, not its own.
        bool hidesOwnGraphic = false;
        // Kept apart from state.clip until the items are made; nested masks can only narrow it.
        std::optional<Rect> childClip = state.clip;
        for (const Mask* mask : object.GetComponents<Mask>()) {
            if (!mask->IsEnabled()) continue;
            if (!mask->IsShowingMaskGraphic()) hidesOwnGraphic = true;
            const Rect rect = mask->GetWorldRect();
            childClip = childClip ? Intersect(*childClip, rect) : rect;
        }

        // This reference holds only until another layer is added, so it is last used before the
        // walk goes into the children.
        Layer& layer = layers[state.layer];
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (!graphic->IsEnabled()) continue;
            DrawItem item;
            item.graphic = graphic;
            item.alpha = state.alpha;
            item.clip = state.clip;
            item.sortingOrder = layer.order;
            item.painted = !hidesOwnGraphic;
            item.blocksRaycasts = state.blocksRaycasts;
            item.interactable = state.interactable;
            layer.items.push_back(item);
        }

        state.clip = childClip;
        for (std::size_t i = 0; i < object.GetChildCount(); ++i) {
            if (const GameObject* child = object.GetChild(i)) Walk(*child, state);
        }
    }
};

}  // namespace

std::vector<DrawItem> DrawOrder::Collect() {
    Walker walker;
    for (std::size_t s = 0; s < World::GetSceneCount(); ++s) {
        const Scene* scene = World::GetScene(s);
        if (!scene) continue;
        for (std::size_t r = 0; r < scene->GetRootCount(); ++r) {
            if (const GameObject* root = scene->GetRoot(r)) walker.WalkRoot(*root);
        }
    }
    // Layers are sorted, not items, so each keeps its walk order inside; stability keeps equal
    // orders as they were met.
    std::stable_sort(walker.layers.begin(), walker.layers.end(),
                     [](const Layer& a, const Layer& b) { return a.order < b.order; });
    std::vector<DrawItem> out;
    for (Layer& layer : walker.layers) {
        out.insert(out.end(), layer.items.begin(), layer.items.end());
    }
    return out;
}

void DrawOrder::ForEachGraphic(const std::function<void(const DrawItem&)>& visit) {
    for (const DrawItem& item : Collect()) visit(item);
}

}  // namespace engine
