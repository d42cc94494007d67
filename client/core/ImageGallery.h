#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/picture/Texture.h"

namespace vorn {

// The device's picture gallery, for the editors' covers and the profile's
// picture. `OpenImage` asks the user for one picture and answers once, on the
// main thread, with the picture cut and scaled to w x h and its JPEG bytes,
// or with (nullptr, "") when the user cancelled, the picture could not be read
// or there is no gallery on this platform. Callers upload the bytes
// themselves.
class ImageGallery {
  public:
    using TexturePtr = std::shared_ptr<const engine::Texture>;
    using Callback = std::function<void(TexturePtr picture, std::string jpeg)>;

    virtual ~ImageGallery() = default;

    virtual void OpenImage(int w, int h, Callback cbip) = 0;

    // The gallery in use: the platform's, or a stand-in without pictures
    // until one is installed.
    static ImageGallery& Current();
    // A gallery has been installed (the platform's or a test's).
    static bool HasInstalled();
    // Installs a gallery (nullptr goes back to the stand-in).
    static void Install(std::unique_ptr<ImageGallery> gallery);
    // Back to the stand-in (tests).
    static void Reset();

  protected:
    ImageGallery() = default;
};

}  // namespace vorn
