#pragma once

#include <string>

#include "engine/text/FontLibrary.h"

namespace engine {

// The font a text is set in: a FontLibrary font name and a size in pixels.
// Mathematics in formula text uses `mathFont`, or when that is empty the
// font's fallback (DejaVu Sans for Noto Sans).
struct TextStyle {
    std::string font = std::string(FontLibrary::kUiFont);
    int size = 24;
    std::string mathFont;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

}  // namespace engine
