/*
 * Wraps a pixel buffer in an SDL surface without copying it and has SDL_image write that as PNG,
 * turning a failure into false and an optional message.
 */
#include "engine/text/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

bool PngWriter::Save(const PixelBuffer& pixels, const std::string& path, std::string* error) {
    if (pixels.GetWidth() == 0 || pixels.GetHeight() == 0) {
        if (error) *error = "empty picture";
        return false;
    }
    // The surface borrows the buffer's bytes; IMG_SavePNG only reads them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels.GetData()), pixels.GetWidth(), pixels.GetHeight(), 32,
        pixels.GetPitch(), SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok && error) *error = std::string("cannot write ") + path + ": " + IMG_GetError();
    // Reached on success and failure alike. It releases only the surface; the pixel bytes stay
    // with the buffer.
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
