#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "engine/math/Rect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Text;

// A text element rasterised at the size it shows at on screen.
struct TextImage {
    // The glyphs in the text's colour, opaque, with coverage in alpha (the
    // colour's alpha and the groups' are applied when drawn); null when
    // nothing shows (an empty text).
    SDL_Texture* texture = nullptr;
    // The texture's rectangle in the text's local space (y up). It covers
    // the text's rectangle and whatever overflows it.
    Rect local;
    int pixelWidth = 0;
    int pixelHeight = 0;
    // The caret's rectangle in local space, when one was asked for.
    std::optional<Rect> caret;
};

// One rasterised texture per text element on one SDL renderer, kept while
// the text's layout revision, its colour (but its alpha), its rectangle, its
// scale on screen and the caret stay the same, so that a text that did not
// change costs nothing to draw again. Only the inked part is kept. Glyphs
// come from the text layer's shared glyph cache.
//
// Texts are laid out at their on-screen pixel size (font size and rectangle
// times `scale`), so they are sharp at any window size.
class TextCache {
  public:
    // The largest side of a text's texture; beyond it the text is cut.
    static constexpr int kMaxSide = 4096;

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // As TextureCache::Attach.
    void Attach(SDL_Renderer* renderer, bool rendererGone);

    // The text's image at `scale` pixels per local unit, with the caret
    // before code point `caret` of its text when given.
    const TextImage& Get(const Text& text, float scale, std::optional<int> caret = std::nullopt);
    // Frees the images of texts not asked for since the last call.
    void Sweep();

    std::size_t GetSize() const { return entries_.size(); }
    // How many times a text was laid out and rasterised.
    std::size_t GetRasterCount() const { return rasterCount_; }

  private:
    struct Entry {
        std::uint64_t layoutRevision = 0;
        float scale = 0.f;
        float r = -1.f, g = -1.f, b = -1.f;
        float width = 0.f;
        float height = 0.f;
        int caret = -1;
        bool used = false;
        TextImage image;
    };
    void Rasterize(const Text& text, float scale, std::optional<int> caret, Entry& entry);
    void Free(Entry& entry) const;

    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::size_t rasterCount_ = 0;
};

}  // namespace engine
