#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Color.h"

namespace engine {

class RenderTarget;

// Draws the scene tree into a render target, in DrawOrder's order: images
// (simple, sliced, filled; tinted by their colour times the canvas-group
// alpha above them), raw images, texts (rasterised once per change, at their
// on-screen size) and the caret of the focused input field, each through its
// world matrix (position, rotation, scale), clipped by the masks above it.
// World units are the target's pixels, origin at the lower-left corner, y up.
//
// A frame whose picture would not change (no graphic revision, transform,
// alpha, clip, activity, focus or caret change, and the same target size)
// is not drawn again: Render() returns false and the target keeps the last
// frame.
//
// The target must outlive the renderer.
class Renderer {
  public:
    explicit Renderer(RenderTarget& target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws and presents the frame if anything changed since the last one
    // drawn, or Invalidate() was called. True when it drew.
    bool Render();
    // The next Render() draws whatever happened (a window was exposed).
    void Invalidate();

    // What shows where nothing is drawn; opaque black by default.
    Color GetClearColor() const;
    void SetClearColor(const Color& color);

    RenderTarget& GetTarget() const;
    // Frames drawn so far.
    std::uint64_t GetRedrawCount() const;
    // Texts laid out and rasterised so far.
    std::size_t GetTextRasterCount() const;
    // Pictures decoded from files so far.
    std::size_t GetPictureDecodeCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
