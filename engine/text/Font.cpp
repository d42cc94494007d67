#include "engine/text/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace engine {

namespace {

std::atomic<unsigned> nextFontId{1};

// TTF_Init counts its calls; the text layer takes one reference for the
// process and keeps it, so that fonts can be opened with or without a window.
bool EnsureTtf(std::string* error) {
    static bool ready = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ready && error) *error = std::string("TTF_Init failed: ") + TTF_GetError();
    return ready;
}

}  // namespace

struct Font::Impl {
    TTF_Font* font = nullptr;
    mutable std::unordered_map<char32_t, GlyphMetrics> metrics;
    mutable std::unordered_map<char32_t, bool> provided;

    ~Impl() {
        if (font) TTF_CloseFont(font);
    }
};

Font::Font(std::unique_ptr<Impl> impl, std::string name, int size)
    : impl_(std::move(impl)), name_(std::move(name)), size_(size), id_(nextFontId++) {
    ascent_ = TTF_FontAscent(impl_->font);
    descent_ = -TTF_FontDescent(impl_->font);
    lineSkip_ = std::max(TTF_FontLineSkip(impl_->font), ascent_ + descent_);
}

Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& path, std::string name, int size,
                                 std::string* error) {
    if (!EnsureTtf(error)) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->font = TTF_OpenFont(path.c_str(), size);
    if (!impl->font) {
        if (error) *error = std::string("cannot open font ") + path + ": " + TTF_GetError();
        return nullptr;
    }
    TTF_SetFontKerning(impl->font, 1);
    return std::unique_ptr<Font>(new Font(std::move(impl), std::move(name), size));
}

bool Font::HasGlyph(char32_t codepoint) const {
    auto [it, inserted] = impl_->provided.try_emplace(codepoint, false);
    if (inserted) it->second = TTF_GlyphIsProvided32(impl_->font, codepoint) != 0;
    return it->second;
}

const GlyphMetrics& Font::GetMetrics(char32_t codepoint) const {
    auto [it, inserted] = impl_->metrics.try_emplace(codepoint);
    if (inserted) {
        GlyphMetrics& m = it->second;
        if (TTF_GlyphMetrics32(impl_->font, codepoint, &m.minX, &m.maxX, &m.minY, &m.maxY,
                               &m.advance) != 0) {
            m = GlyphMetrics{};
        }
    }
    return it->second;
}

int Font::GetKerning(char32_t previous, char32_t next) const {
    return TTF_GetFontKerningSizeGlyphs32(impl_->font, previous, next);
}

GlyphBitmap Font::Rasterize(char32_t codepoint) const {
    GlyphBitmap bitmap;
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(impl_->font, codepoint, SDL_Color{255, 255, 255, 255});
    if (!rendered) return bitmap;  // glyphs without ink (spaces, zero-width marks)
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!surface) return bitmap;

    // SDL_ttf lays a one-glyph surface out as a line: the pen starts where
    // the ink's left overhang ends, and the baseline sits at the ascent, or
    // lower when the glyph's ink rises above the ascent.
    const GlyphMetrics& m = GetMetrics(codepoint);
    bitmap.width = surface->w;
    bitmap.height = surface->h;
    bitmap.originX = std::max(0, -m.minX);
    bitmap.originY = std::max(ascent_, m.maxY);
    bitmap.coverage.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            bitmap.coverage[static_cast<std::size_t>(y) * bitmap.width + x] = row[x * 4 + 3];
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    // A space renders as a blank surface: keep nothing to draw.
    if (std::all_of(bitmap.coverage.begin(), bitmap.coverage.end(),
                    [](std::uint8_t c) { return c == 0; })) {
        return GlyphBitmap{};
    }
    return bitmap;
}

}  // namespace engine
