#pragma once

#include <string_view>
#include <vector>

#include "engine/text/TextPiece.h"
#include "engine/text/TextSettings.h"

namespace engine {

// Turns a text into pieces at one size: each character a glyph from the
// style's font or its fallbacks, spaces and line breaks as such, and, for
// formula text, each stretch of mathematics one typeset formula. Text
// without markup (or when formula text is off) is one plain run, shown
// exactly as written.
class TextShaper {
  public:
    static std::vector<TextPiece> Shape(std::string_view text, const TextSettings& settings,
                                        int size);
};

}  // namespace engine
