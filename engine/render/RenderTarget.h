#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/text/PixelBuffer.h"

struct SDL_Renderer;

namespace engine {

// Where frames are drawn: an SDL renderer and its output, a window's or an
// offscreen picture's. Sizes are in pixels; the renderer's y axis points
// down (the world's points up, and Renderer turns it over).
class RenderTarget {
  public:
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Null when the target could not be made (the reason is logged).
    SDL_Renderer* GetSdlRenderer() const { return renderer_; }
    bool IsValid() const { return renderer_ != nullptr; }
    // Moves each time the SDL renderer is replaced (the textures made for the
    // old one went with it).
    unsigned GetGeneration() const { return generation_; }
    int GetWidth() const;
    int GetHeight() const;

    // Fills the whole output, clip rectangle ignored.
    void Clear(const Color& color);
    // Shows what was drawn (a window) or finishes drawing it (offscreen).
    virtual void Present();
    // What the output holds now, as RGBA pixels; empty when unreadable.
    PixelBuffer ReadPixels() const;
    // Reads the pixels and saves them as a PNG file.
    bool SavePng(const std::string& path, std::string* error = nullptr) const;

  protected:
    RenderTarget() = default;
    // Takes ownership of the renderer.
    void SetSdlRenderer(SDL_Renderer* renderer);

  private:
    SDL_Renderer* renderer_ = nullptr;
    unsigned generation_ = 0;
};

}  // namespace engine
