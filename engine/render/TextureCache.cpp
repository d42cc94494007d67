/*
 * Turns engine textures into SDL textures for one renderer at a time, doing the work when a
 * picture is first asked for. Get() is the way in: Load() finds or builds the entry, and unless
 * the picture is one flat colour, Level() halves and uploads as far as the minification calls for.
 * Entries are keyed by the texture's raw address with a weak_ptr beside it, so the cache does not
 * keep engine textures alive. Get() returns nothing until Attach() has set a renderer, and Purge()
 * drops entries whose texture has gone.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/picture/Picture.h"
#include "engine/picture/Texture.h"
#include "engine/platform/Log.h"
#include "engine/render/TextureUpload.h"

namespace engine {

namespace {

// Half the size, each pixel the average of four, weighted by alpha so that
// clear pixels do not darken the edges.
PixelBuffer Halve(const PixelBuffer& source) {
    // Rounds up so that an odd edge is not lost: 5 pixels become 3, and for the last one the clamp
    // below reads column 4 twice.
    const int width = std::max(1, (source.GetWidth() + 1) / 2);
    const int height = std::max(1, (source.GetHeight() + 1) / 2);
    PixelBuffer out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            int count = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = std::min(2 * x + dx, source.GetWidth() - 1);
                    const int sy = std::min(2 * y + dy, source.GetHeight() - 1);
                    const Rgba8 p = source.GetPixel(sx, sy);
                    r += p.r * p.a, g += p.g * p.a, b += p.b * p.a, a += p.a;
                    ++count;
                }
            }
            // Four clear samples leave no weight to divide by, so the pixel stays as the new
            // buffer made it. Otherwise one opaque red pixel among three clear ones gives r =
            // 65025 and a = 255, so red stays 255 while alpha becomes 255 / 4, rounded to 64.
            if (a <= 0.f) continue;
            const auto channel = [&](float premultiplied) {
                return static_cast<std::uint8_t>(std::clamp(premultiplied / a + 0.5f, 0.f, 255.f));
            };
            out.SetPixel(x, y,
                         {channel(r), channel(g), channel(b),
                          static_cast<std::uint8_t>(a / static_cast<float>(count) + 0.5f)});
        }
    }
    return out;
}

// The one colour of a picture whose pixels are all alike.
std::optional<Rgba8> UniformColor(const PixelBuffer& pixels) {
    if (pixels.GetWidth() == 0 || pixels.GetHeight() == 0) return std::nullopt;
    const Rgba8 first = pixels.GetPixel(0, 0);
    for (int y = 0; y < pixels.GetHeight(); ++y) {
        for (int x = 0; x < pixels.GetWidth(); ++x) {
            if (!(pixels.GetPixel(x, y) == first)) return std::nullopt;
        }
    }
    return first;
}

}  // namespace

TextureCache::~TextureCache() {
    FreeAll();
}

// With no renderer set, the handles are forgotten without being destroyed, which is what Attach()
// relies on when the renderer is gone.
void TextureCache::Free(Entry& entry) const {
    for (SDL_Texture* level : entry.levels) {
        if (level && renderer_) SDL_DestroyTexture(level);
    }
    entry.levels.clear();
}

void TextureCache::FreeAll() {
    for (auto& [key, entry] : entries_) Free(entry);
    entries_.clear();
}

void TextureCache::Attach(SDL_Renderer* renderer, bool rendererGone) {
    if (renderer == renderer_ && !rendererGone) return;
    if (rendererGone) renderer_ = nullptr;  // its textures are already freed
    // Must run before the new renderer is stored, because Free() looks at renderer_ to decide
    // whether to destroy the old handles.
    FreeAll();
    renderer_ = renderer;
}

TextureCache::Entry* TextureCache::Load(const std::shared_ptr<const Texture>& texture) {
    auto found = entries_.find(texture.get());
    if (found != entries_.end()) {
        // The same address may be a new texture once the old one is gone.
        if (found->second.texture.lock() == texture) return &found->second;
        Free(found->second);
        entries_.erase(found);
    }
    // Counted before the decode, so a picture that fails counts too.
    if (!texture->HasPixels()) ++decodeCount_;
    Picture picture = Picture::FromTexture(*texture);
    if (picture.HasError()) {
        Log::Warning("renderer: picture \"" + texture->GetName() +
                     "\" shows a placeholder: " + picture.GetError());
    }
    Entry entry;
    entry.texture = texture;
    entry.uniform = UniformColor(picture.GetPixels());
    entry.pictures.push_back(std::move(picture.GetPixels()));
    // A null handle marks a level not uploaded yet; pictures and levels keep the same length.
    entry.levels.push_back(nullptr);
    // Pointers to unordered_map elements survive a rehash, so the result is good until this entry
    // is erased.
    return &entries_.emplace(texture.get(), std::move(entry)).first->second;
}

SDL_Texture* TextureCache::Level(Entry& entry, int level) const {
    while (static_cast<int>(entry.pictures.size()) <= level) {
        entry.pictures.push_back(Halve(entry.pictures.back()));
        entry.levels.push_back(nullptr);
    }
    // A failed upload leaves the null in place, so the next call tries again.
    if (!entry.levels[level])
        entry.levels[level] = TextureUpload::Upload(renderer_, entry.pictures[level]);
    return entry.levels[level];
}

TextureCache::Lookup TextureCache::Get(const std::shared_ptr<const Texture>& texture,
                                       float minification) {
    if (!texture || !renderer_) return {};
    Entry* entry = Load(texture);
    if (!entry) return {};
    if (entry->uniform) return {nullptr, entry->uniform};
    // Rounds down to a whole level: a minification of 5 has a log2 of about 2.3 and gives level 2.
    // For a 64 by 16 picture the loop below allows level 2 (16 >> 2 is 4) but not level 3.
    int level = minification >= 2.f ? static_cast<int>(std::floor(std::log2(minification))) : 0;
    // Stop halving at a few pixels.
    const PixelBuffer& full = entry->pictures.front();
    while (level > 0 && std::min(full.GetWidth(), full.GetHeight()) >> level < 4) --level;
    return {Level(*entry, level), std::nullopt};
}

void TextureCache::Purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.texture.expired()) {
            Free(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
