#pragma once

#include "engine/text/TextStyle.h"

namespace engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
// Wrap breaks lines at spaces (and inside words longer than the width);
// Overflow keeps each line whole, however wide.
enum class HorizontalOverflow { Wrap, Overflow };
// Truncate drops the lines that do not fit the height (the first line is
// always kept); Overflow draws them past the rectangle.
enum class VerticalOverflow { Truncate, Overflow };

// Everything besides the text and the rectangle that decides a layout.
struct TextSettings {
    TextStyle style;
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    VerticalAlign verticalAlign = VerticalAlign::Top;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Overflow;
    // Multiplies the font's distance between baselines.
    float lineSpacing = 1.f;
    // Formula text: mathematics between \( and \) is typeset.
    bool formula = false;
    // Best fit: the largest size in bestFitMin..bestFitMax at which the text
    // fits the rectangle without breaking a word (style.size is then unused);
    // bestFitMin when none fits.
    bool bestFit = false;
    int bestFitMin = 10;
    int bestFitMax = 40;

    friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

}  // namespace engine
