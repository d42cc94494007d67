#pragma once

#include <string>
#include <string_view>

namespace engine {

class Font;
class GlyphCache;

// The process's fonts: each font file of the fonts folder opened once per
// size and kept, plus a fallback chain per font name, so that a glyph
// missing in one font is taken from the next. Font names are the file names
// without ".ttf". Needs no window: the same fonts measure with or without one.
class FontLibrary {
  public:
    static constexpr std::string_view kUiFont = "NotoSans-Regular";
    static constexpr std::string_view kUiBoldFont = "NotoSans-Bold";
    static constexpr std::string_view kMathFont = "DejaVuSans";
    static constexpr std::string_view kMathBoldFont = "DejaVuSans-Bold";
    static constexpr int kMinSize = 1;
    static constexpr int kMaxSize = 512;

    // The folder font files are read from; by default the "fonts" folder of
    // the assets folder (setting "assets.dir"). Changing it drops the fonts.
    static void SetFolder(std::string folder);
    static std::string GetFolder();

    // The font at `size` pixels (clamped to kMinSize..kMaxSize), opened on
    // first use. nullptr when the file is missing or broken (logged once per
    // name).
    static const Font* Get(std::string_view name, int size);
    // The first font along `name`'s fallback chain that has the glyph; the
    // font itself when none has it (it draws its "missing" box).
    static const Font* Resolve(std::string_view name, int size, char32_t codepoint);

    // The font tried after `name`; empty for none. Chains may loop back: each
    // font is tried once.
    static void SetFallback(std::string_view name, std::string_view fallback);
    static std::string GetFallback(std::string_view name);

    // The shared cache of rasterised glyphs.
    static GlyphCache& GetGlyphCache();

    // Back to the start state: no fonts open, default folder and fallbacks,
    // empty glyph cache.
    static void Reset();
};

}  // namespace engine
