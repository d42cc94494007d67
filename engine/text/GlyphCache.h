#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "engine/text/GlyphBitmap.h"

namespace engine {

class Font;

// Rasterised glyphs kept by (font, code point), so that drawing the same
// text again costs no rasterising. The font's id includes its size. When the
// cache holds more than its limit it starts afresh rather than tracking use.
class GlyphCache {
  public:
    explicit GlyphCache(std::size_t limit = 8192) : limit_(limit) {}

    // The glyph's bitmap, rasterised on first use. The reference stays valid
    // until the next Get() or Clear().
    const GlyphBitmap& Get(const Font& font, char32_t codepoint);

    std::size_t GetHits() const { return hits_; }
    std::size_t GetMisses() const { return misses_; }
    std::size_t GetSize() const { return glyphs_.size(); }
    // Forgets every glyph and the counts.
    void Clear();

  private:
    static std::uint64_t Key(const Font& font, char32_t codepoint);

    std::size_t limit_;
    std::unordered_map<std::uint64_t, GlyphBitmap> glyphs_;
    std::size_t hits_ = 0;
    std::size_t misses_ = 0;
};

}  // namespace engine
