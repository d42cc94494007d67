#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "engine/text/TextPiece.h"

namespace engine {

// One line's pieces [begin, end) and its width without trailing spaces.
struct LineRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.f;
};

// Greedy line breaking: lines end at hard breaks, and when wrapping, at the
// last space that keeps the line within the width. A word wider than the
// width on its own is broken between characters (a formula never is: it
// stands alone on its line, however wide). The spaces where a line wraps
// vanish; spaces at the start of a paragraph stay as written.
class LineBreaker {
  public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    struct Result {
        std::vector<LineRange> lines;
        bool brokeWord = false;
    };

    static Result Break(const std::vector<TextPiece>& pieces, float maxWidth);
};

}  // namespace engine
