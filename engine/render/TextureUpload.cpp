/*
 * Copies a pixel buffer into a new static SDL texture with alpha blending on; the caller owns the
 * result and must destroy it.
 */
#include "engine/render/TextureUpload.h"

#include <SDL.h>

#include <vector>

#include "engine/platform/Log.h"

namespace engine {

SDL_Texture* TextureUpload::Upload(SDL_Renderer* renderer, const PixelBuffer& pixels) {
    if (!renderer || pixels.GetWidth() == 0 || pixels.GetHeight() == 0) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                          pixels.GetWidth(), pixels.GetHeight());
    if (!texture) {
        Log::Warning(std::string("renderer: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> converted(static_cast<std::size_t>(pixels.GetPitch()) *
                                        pixels.GetHeight());
    // RGBA32 fixes the order of bytes in memory, while ARGB8888 is a packed 32-bit value, so
    // little-endian machines see red and blue swapped. Both take four bytes a pixel, so one pitch
    // serves both sides.
    SDL_ConvertPixels(pixels.GetWidth(), pixels.GetHeight(), SDL_PIXELFORMAT_RGBA32,
                      pixels.GetData(), pixels.GetPitch(), SDL_PIXELFORMAT_ARGB8888,
                      converted.data(), pixels.GetPitch());
    SDL_UpdateTexture(texture, nullptr, converted.data(), pixels.GetPitch());
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace engine
