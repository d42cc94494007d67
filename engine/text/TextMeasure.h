#pragma once

#include <string_view>

#include "engine/text/TextSettings.h"

namespace engine {

// What UI code asks the engine about a text's size, in pixels at the
// style's size (best fit aside). The same code answers with or without a
// window.
class TextMeasure {
  public:
    // The widest line with no wrapping (hard line breaks still count).
    static float PreferredWidth(std::string_view text, const TextSettings& settings);
    // The height of all lines when laid out at `width` (wrapping unless the
    // settings overflow horizontally).
    static float PreferredHeight(std::string_view text, const TextSettings& settings, float width);
    // The distance between two baselines of plain text.
    static float LineHeight(const TextSettings& settings);
};

}  // namespace engine
