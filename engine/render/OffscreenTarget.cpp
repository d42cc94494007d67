/*
 * Owns a surface in memory and the software renderer that draws into it, kept as a pair: Destroy()
 * ends both and Create() makes both, and a failure there is logged and leaves no renderer set.
 */
#include "engine/render/OffscreenTarget.h"

#include <SDL.h>

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

OffscreenTarget::OffscreenTarget(int width, int height) {
    Create(width, height);
}

OffscreenTarget::~OffscreenTarget() {
    Destroy();
}

void OffscreenTarget::Create(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // The software renderer's own pixel order: blits need no conversion.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        Log::Error(std::string("offscreen target: cannot make a surface: ") + SDL_GetError());
        return;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer) {
        Log::Error(std::string("offscreen target: no software renderer: ") + SDL_GetError());
        return;
    }
    SetSdlRenderer(renderer);
    Clear(Color::Clear());
}

void OffscreenTarget::Destroy() {
    // The renderer goes first because it draws into the surface; the base destructor then finds
    // none left to destroy.
    SetSdlRenderer(nullptr);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

void OffscreenTarget::Resize(int width, int height) {
    // Compared after the same clamping as in Create(), or a 0 x 0 request would rebuild the 1 x 1
    // surface each time.
    if (surface_ && surface_->w == std::max(1, width) && surface_->h == std::max(1, height)) return;
    Destroy();
    Create(width, height);
}

void OffscreenTarget::Present() {
    // Nothing to show; drawing to the surface is done once the queue is flushed.
    if (GetSdlRenderer()) SDL_RenderFlush(GetSdlRenderer());
}

}  // namespace engine
