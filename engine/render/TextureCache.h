#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/text/PixelBuffer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

// The SDL textures made for the engine's textures on one SDL renderer.
// A texture kept as a file is decoded on first use (a picture that does not
// decode shows the placeholder checker, logged once). Pictures drawn much
// smaller than their size use a halved copy (made on demand, box-filtered),
// as the software renderer samples the nearest pixel.
class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Forgets every texture made for another renderer. A renderer that was
    // destroyed took its textures with it: `rendererGone` says not to free them.
    void Attach(SDL_Renderer* renderer, bool rendererGone);

    // How to draw an engine texture: an SDL texture, or, for a picture whose
    // pixels are all the same (the plain white sprite), just that colour,
    // which fills far faster than a stretched texture.
    struct Lookup {
        SDL_Texture* texture = nullptr;
        std::optional<Rgba8> uniform;
        explicit operator bool() const { return texture || uniform; }
    };
    // For drawing `texture` at `minification` texture pixels per screen
    // pixel (1 or less: full size; more picks a halved copy). Empty when no
    // texture could be made.
    Lookup Get(const std::shared_ptr<const Texture>& texture, float minification = 1.f);

    // Frees the textures of engine textures that no longer exist.
    void Purge();
    std::size_t GetSize() const { return entries_.size(); }
    // How many pictures were decoded from files (tests check it stays put).
    std::size_t GetDecodeCount() const { return decodeCount_; }

  private:
    struct Entry {
        std::weak_ptr<const Texture> texture;
        // Level 0 is the picture; each next level halves it.
        std::vector<PixelBuffer> pictures;
        std::vector<SDL_Texture*> levels;
        std::optional<Rgba8> uniform;
    };
    void Free(Entry& entry) const;
    void FreeAll();
    Entry* Load(const std::shared_ptr<const Texture>& texture);
    SDL_Texture* Level(Entry& entry, int level) const;

    SDL_Renderer* renderer_ = nullptr;
    std::unordered_map<const Texture*, Entry> entries_;
    std::size_t decodeCount_ = 0;
};

}  // namespace engine
