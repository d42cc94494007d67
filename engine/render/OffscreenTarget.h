#pragma once

#include "engine/render/RenderTarget.h"

struct SDL_Surface;

namespace engine {

// Draws into a picture in memory with SDL's software renderer: no display,
// no window, the same frames as on screen. For tests, screenshots and
// benchmarks.
class OffscreenTarget final : public RenderTarget {
  public:
    // At least 1 x 1 pixels.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget() override;

    // A new, cleared picture of the new size (the renderer is made anew, so
    // the textures made for the old one are gone: Renderer notices).
    void Resize(int width, int height);
    void Present() override;

  private:
    void Create(int width, int height);
    void Destroy();

    SDL_Surface* surface_ = nullptr;
};

}  // namespace engine
