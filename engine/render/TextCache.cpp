/*
 * Lays out and rasterises texts at their on-screen size, keeping one entry per text instance id.
 * Get() compares the entry's stored key with the text's present state and calls Rasterize() only
 * when they differ. Attach() has to come before the first Get(), as textures are made on its
 * renderer. Get() marks an entry as used; Sweep() frees the unmarked ones and clears the marks, so
 * it belongs after a drawn frame. The cache owns the textures and callers borrow them.
 */
#include "engine/render/TextCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/render/TextureUpload.h"
#include "engine/scene/GameObject.h"
#include "engine/text/CaretGeometry.h"
#include "engine/text/PixelBuffer.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasterizer.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The caret's width in local units.
constexpr float kCaretWidth = 2.f;
// Never below 1: a size of 14 at scale 0.02 is 0.28, which would round to 0.
int Scaled(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

TextSettings ScaledSettings(const TextSettings& settings, float scale) {
    TextSettings scaled = settings;
    scaled.style.size = Scaled(settings.style.size, scale);
    scaled.bestFitMin = Scaled(settings.bestFitMin, scale);
    // Keeps the range in order even when the settings' maximum lies below their minimum.
    scaled.bestFitMax = std::max(scaled.bestFitMin, Scaled(settings.bestFitMax, scale));
    return scaled;
}

// The caret in text space (pixels, y down): left edge, top, width, height.
Rect CaretInTextSpace(const Text& text, const TextSettings& settings, float width, float height,
                      int caret, float scale) {
    // Whole pixels, at least one: scale 1.3 gives 2.6, rounded to 3, and scale 0.2 gives 0.4,
    // raised to 1.
    const float caretWidth = std::max(1.f, std::round(kCaretWidth * scale));
    return CaretGeometry::CaretRect(text.GetText(), settings, width, height, caret, caretWidth);
}

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel with some alpha.
std::optional<PixelRect> InkBounds(const PixelBuffer& pixels) {
    // The bounds start inside out, so maxX is still -1 at the end when no pixel has alpha.
    int minX = pixels.GetWidth(), minY = pixels.GetHeight(), maxX = -1, maxY = -1;
    const std::uint8_t* data = pixels.GetData();
    for (int y = 0; y < pixels.GetHeight(); ++y) {
        const std::uint8_t* row = data + static_cast<std::size_t>(y) * pixels.GetPitch();
        for (int x = 0; x < pixels.GetWidth(); ++x) {
            if (row[x * 4 + 3] == 0) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return std::nullopt;
    return PixelRect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

PixelBuffer Crop(const PixelBuffer& pixels, const PixelRect& r) {
    PixelBuffer out(r.width, r.height);
    for (int y = 0; y < r.height; ++y) {
        // Copied row by row because the two buffers have different pitches; a pixel takes 4 bytes.
        std::memcpy(out.GetData() + static_cast<std::size_t>(y) * out.GetPitch(),
                    pixels.GetData() + static_cast<std::size_t>(r.y + y) * pixels.GetPitch() +
                        static_cast<std::size_t>(r.x) * 4,
                    static_cast<std::size_t>(out.GetPitch()));
    }
    return out;
}

}  // namespace

TextCache::~TextCache() {
    for (auto& [id, entry] : entries_) Free(entry);
}

void TextCache::Free(Entry& entry) const {
    // Without a renderer the texture has already been destroyed along with it, so the pointer is
    // only dropped.
    if (entry.image.texture && renderer_) SDL_DestroyTexture(entry.image.texture);
    entry.image.texture = nullptr;
}

void TextCache::Attach(SDL_Renderer* renderer, bool rendererGone) {
    if (renderer == renderer_ && !rendererGone) return;
    // Must precede the loop: with renderer_ null, Free() forgets the textures of the dead renderer
    // and does not destroy them twice.
    if (rendererGone) renderer_ = nullptr;
    for (auto& [id, entry] : entries_) Free(entry);
    entries_.clear();
    renderer_ = renderer;
}

const TextImage& TextCache::Get(const Text& text, float scale, std::optional<int> caret) {
    const Rect rect = text.GetTransform() ? text.GetTransform()->GetRect() : Rect{};
    // Creates the entry on first use. Its scale of 0 matches no scale that can be drawn, so the
    // first call rasterises.
    Entry& entry = entries_[text.GetInstanceId()];
    entry.used = true;
    // -1 stands for no caret, so a negative position is raised to 0 to stay distinct from it.
    const int caretKey = caret ? std::max(0, *caret) : -1;
    const Color color = text.GetColor();
    // The colour's alpha is left out on purpose: it is applied when drawing, so a fading text
    // keeps its texture.
    const bool same = entry.scale == scale && entry.layoutRevision == text.GetLayoutRevision() &&
                      entry.r == color.r && entry.g == color.g && entry.b == color.b &&
                      entry.width == rect.width && entry.height == rect.height &&
                      entry.caret == caretKey;
    if (same) return entry.image;
    entry.scale = scale;
    entry.layoutRevision = text.GetLayoutRevision();
    entry.r = color.r, entry.g = color.g, entry.b = color.b;
    entry.width = rect.width;
    entry.height = rect.height;
    entry.caret = caretKey;
    Rasterize(text, scale, caret, entry);
    return entry.image;
}

void TextCache::Rasterize(const Text& text, float scale, std::optional<int> caret, Entry& entry) {
    Free(entry);
    entry.image = {};
    ++rasterCount_;
    const Rect rect = text.GetTransform() ? text.GetTransform()->GetRect() : Rect{};
    const TextSettings settings = ScaledSettings(text.GetSettings(), scale);
    const float width = std::max(0.f, rect.width * scale);
    const float height = std::max(0.f, rect.height * scale);

    // Done before the empty-text return, so an empty field gets a caret. With a rectangle 40 high
    // at y 0, scale 2 and a caret from 10 to 40 pixels down, the local bottom is 40 - 40 / 2 = 20
    // and the height 15.
    if (caret) {
        const Rect c = CaretInTextSpace(text, settings, width, height, *caret, scale);
        entry.image.caret =
            Rect{rect.x + c.x / scale, rect.y + rect.height - (c.y + c.height) / scale,
                 c.width / scale, c.height / scale};
    }
    if (text.GetText().empty()) return;

    const TextLayout layout = TextLayouter::Layout(text.GetText(), settings, width, height);
    if (layout.glyphs.empty() && layout.rules.empty() && layout.strokes.empty()) return;

    // The rectangle, and what overflows it, with room for ink past the pen boxes.
    float left = 0.f, top = 0.f, right = width, bottom = height;
    for (const LayoutLine& line : layout.lines) {
        left = std::min(left, line.x);
        top = std::min(top, line.top);
        right = std::max(right, line.x + line.width);
        bottom = std::max(bottom, line.top + line.height);
    }
    // A quarter of the font size, at least 2 pixels: size 20 gives 5, size 4 gives 2.
    const float pad = std::max(2.f, std::ceil(static_cast<float>(layout.fontSize) * 0.25f));
    // Usually negative: with left 0 and pad 5 it is -5, and drawing shifts the layout by 5 to
    // bring it into the buffer.
    const int x0 = static_cast<int>(std::floor(left - pad));
    const int y0 = static_cast<int>(std::floor(top - pad));
    const int pixelWidth = std::min(kMaxSide, static_cast<int>(std::ceil(right + pad)) - x0);
    const int pixelHeight = std::min(kMaxSide, static_cast<int>(std::ceil(bottom + pad)) - y0);
    if (pixelWidth <= 0 || pixelHeight <= 0) return;

    PixelBuffer pixels(pixelWidth, pixelHeight);
    // In the text's own colour, opaque: drawing then only scales alpha, which
    // blends much faster than tinting every pixel.
    const Color color = text.GetColor();
    TextRasterizer::Draw(layout, pixels, {color.r, color.g, color.b, 1.f}, -x0, -y0);
    // Only the inked part is kept: most of a text's rectangle is empty, and
    // every pixel kept costs a blend each time the text is drawn.
    const auto ink = InkBounds(pixels);
    // Text made only of blanks ends here without a texture. Its key is already stored, so it is
    // not laid out again until something changes.
    if (!ink) return;
    entry.image.texture = TextureUpload::Upload(renderer_, Crop(pixels, *ink));
    entry.image.pixelWidth = ink->width;
    entry.image.pixelHeight = ink->height;
    // Text space (y down from the rectangle's top) to local space (y up).
    const int inkLeft = x0 + ink->x;
    const int inkTop = y0 + ink->y;
    // Dividing by the scale returns to local units, and the ink's bottom edge becomes the
    // rectangle's y because local y runs up.
    entry.image.local =
        Rect{rect.x + static_cast<float>(inkLeft) / scale,
             rect.y + rect.height - static_cast<float>(inkTop + ink->height) / scale,
             static_cast<float>(ink->width) / scale, static_cast<float>(ink->height) / scale};
}

void TextCache::Sweep() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            Free(it->second);
            // erase() returns the next entry, so the iterator is advanced only in the other
            // branch.
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace engine
