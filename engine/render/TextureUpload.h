#pragma once

#include "engine/text/PixelBuffer.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// Makes SDL textures from pixel buffers, in the pixel order every SDL
// renderer takes (and the software renderer's own).
class TextureUpload {
  public:
    // A blended texture of straight-alpha RGBA pixels; null (logged) on failure.
    static SDL_Texture* Upload(SDL_Renderer* renderer, const PixelBuffer& pixels);
};

}  // namespace engine
