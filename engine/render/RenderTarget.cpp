/*
 * Holds the SDL renderer that drawing goes through and destroys it when it is replaced or the
 * target ends. While none is set, sizes are zero, clearing and presenting do nothing, and reading
 * pixels gives an empty buffer.
 */
#include "engine/render/RenderTarget.h"

#include <SDL.h>

#include <algorithm>

#include "engine/picture/Picture.h"

namespace engine {

namespace {

Uint8 ToByte(float value) {
    // Adding 0.5 makes the cast round to nearest: 0.5 becomes 128, not 127.
    return static_cast<Uint8>(std::clamp(value, 0.f, 1.f) * 255.f + 0.5f);
}

}  // namespace

RenderTarget::~RenderTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

void RenderTarget::SetSdlRenderer(SDL_Renderer* renderer) {
    // Setting the same renderer again must not destroy it.
    if (renderer_ && renderer_ != renderer) SDL_DestroyRenderer(renderer_);
    renderer_ = renderer;
    // Counts every call, also one with null, so a changed number tells that earlier textures may
    // be gone.
    ++generation_;
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

int RenderTarget::GetWidth() const {
    int width = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, nullptr);
    return width;
}

int RenderTarget::GetHeight() const {
    int height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, nullptr, &height);
    return height;
}

void RenderTarget::Clear(const Color& color) {
    if (!renderer_) return;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, ToByte(color.r), ToByte(color.g), ToByte(color.b),
                           ToByte(color.a));
    SDL_RenderClear(renderer_);
}

void RenderTarget::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

PixelBuffer RenderTarget::ReadPixels() const {
    if (!renderer_) return {};
    PixelBuffer pixels(GetWidth(), GetHeight());
    if (pixels.GetWidth() == 0 || pixels.GetHeight() == 0) return {};
    SDL_RenderSetClipRect(renderer_, nullptr);
    // RGBA32 means bytes in the order R, G, B, A on any machine.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.GetData(),
                             pixels.GetPitch()) != 0) {
        return {};
    }
    return pixels;
}

bool RenderTarget::SavePng(const std::string& path, std::string* error) const {
    PixelBuffer pixels = ReadPixels();
    // An empty buffer is how ReadPixels() reports failure.
    if (pixels.GetWidth() == 0) {
        if (error) *error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    return Picture(std::move(pixels)).SavePng(path, error);
}

}  // namespace engine
