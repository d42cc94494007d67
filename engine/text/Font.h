#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/text/GlyphBitmap.h"
#include "engine/text/GlyphMetrics.h"

namespace engine {

// One font file opened at one pixel size. Fonts are made and kept by
// FontLibrary; everyone else holds plain pointers that stay valid until
// FontLibrary::Reset(). Glyph measures are cached per code point.
class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Opens `path` at `size` pixels; nullptr (with the reason in `error`)
    // when the file cannot be read as a font.
    static std::unique_ptr<Font> Open(const std::string& path, std::string name, int size,
                                      std::string* error = nullptr);

    const std::string& GetName() const { return name_; }
    int GetSize() const { return size_; }
    // Unique for the process, so caches can key on it safely across resets.
    unsigned GetId() const { return id_; }

    // Distances from the baseline in pixels, both positive.
    int GetAscent() const { return ascent_; }
    int GetDescent() const { return descent_; }
    // The recommended distance between two baselines.
    int GetLineSkip() const { return lineSkip_; }

    bool HasGlyph(char32_t codepoint) const;
    // For a glyph the font lacks: the measures of its "missing" box.
    const GlyphMetrics& GetMetrics(char32_t codepoint) const;
    // Extra advance between two glyphs of this font (usually 0 or negative).
    int GetKerning(char32_t previous, char32_t next) const;

    // Rasterises one glyph (an empty bitmap for glyphs without ink).
    GlyphBitmap Rasterize(char32_t codepoint) const;

  private:
    struct Impl;
    Font(std::unique_ptr<Impl> impl, std::string name, int size);

    std::unique_ptr<Impl> impl_;
    std::string name_;
    int size_ = 0;
    unsigned id_ = 0;
    int ascent_ = 0;
    int descent_ = 0;
    int lineSkip_ = 0;
};

}  // namespace engine
