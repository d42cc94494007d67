/*
 * Looks glyphs up by a combined font and code point key, and has the font rasterise those not yet
 * stored.
 */
#include "engine/text/GlyphCache.h"

#include "engine/text/Font.h"

namespace engine {

std::uint64_t GlyphCache::Key(const Font& font, char32_t codepoint) {
    return (static_cast<std::uint64_t>(font.GetId()) << 32) | codepoint;
}

const GlyphBitmap& GlyphCache::Get(const Font& font, char32_t codepoint) {
    const std::uint64_t key = Key(font, codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        ++hits_;
        return it->second;
    }
    ++misses_;
    // Emptied before the insert, so the new glyph survives and its reference is valid.
    if (glyphs_.size() >= limit_) glyphs_.clear();
    return glyphs_.emplace(key, font.Rasterize(codepoint)).first->second;
}

void GlyphCache::Clear() {
    glyphs_.clear();
    hits_ = 0;
    misses_ = 0;
}

}  // namespace engine
