#pragma once

#include <string_view>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/text/TextSettings.h"

namespace engine {

// Where a caret stands in laid-out text, and which caret a point is
// nearest to. Text space: the origin is the top-left corner of the
// rectangle laid out in, x to the right, y down, in the settings' pixels.
class CaretGeometry {
  public:
    // The caret before character `caret` (clamped to the text): left edge,
    // top, width `caretWidth`, the line's height.
    static Rect CaretRect(std::string_view text, const TextSettings& settings, float width,
                          float height, int caret, float caretWidth);
    // The caret position (0..characters) nearest to `point`: on the line
    // under the point (the nearest line when it is above or below them
    // all), the nearest caret along it.
    static int CaretAt(std::string_view text, const TextSettings& settings, float width,
                       float height, Vector2 point);
};

}  // namespace engine
