/*
 * Holds the one gallery the program uses and falls back to a built-in one that has no pictures.
 */
#include "client/core/ImageGallery.h"

#include <string>
#include <utility>

#include "engine/platform/Log.h"

namespace vorn {

namespace {

// No gallery on this platform: every request is answered as an error.
class NoGallery final : public ImageGallery {
  public:
    void OpenImage(int w, int h, Callback cbip) override {
        engine::Log::Info("OpenImage " + std::to_string(w) + "/" + std::to_string(h));
        engine::Log::Error("OnImageError : no picture gallery on this device");
        // Runs before OpenImage returns, so callers must be ready for an immediate answer.
        if (cbip) cbip(nullptr, "");
    }
};

struct GalleryState {
    NoGallery none;
    std::unique_ptr<ImageGallery> installed;
};
GalleryState state;

}  // namespace

ImageGallery& ImageGallery::Current() {
    if (state.installed) return *state.installed;
    return state.none;
}

bool ImageGallery::HasInstalled() {
    return state.installed != nullptr;
}

void ImageGallery::Install(std::unique_ptr<ImageGallery> gallery) {
    // A gallery installed earlier is destroyed here, so references to it obtained from Current()
    // end with it.
    state.installed = std::move(gallery);
}

void ImageGallery::Reset() {
    state.installed.reset();
}

}  // namespace vorn
