#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "client/data/JSON.h"
#include "engine/picture/Texture.h"

namespace engine {
class RawImage;
class RectTransform;
}  // namespace engine

namespace vorn {

// Global: pictures in image elements, thumbnails, progress bars and the two
// pixel operations used on pictures picked from the device.
class GlobalPictures {
  public:
    using TexturePtr = std::shared_ptr<const engine::Texture>;

    // Image element (by instance id) to the address it waits for.
    static const std::map<std::uint64_t, std::string>& imgLoadingCheck();

    // Shows `def` in `rImg` now and the picture at `url` when it arrives; a
    // url starting with "/" is a server resource. Only the last address given
    // to an element is shown, whatever order the downloads end in. No url (or
    // an empty one) leaves `def` and cancels the element's earlier wait.
    static void SetImgUrl(engine::RawImage* rImg, std::optional<std::string> url, TexturePtr def);
    // The child "emblema" shows the emblem of the user record's "level"; the
    // raw image of `thumbRT` shows the user's "thumbnail", with the default
    // user picture meanwhile (and for good without one).
    static void SetThumb(engine::RectTransform* thumbRT, const JSON& user);
    // The child "fill" gets `percent` (clamped to 0..1) of the bar's width.
    static void SetProgressBar(engine::RectTransform* pb, float percent);

    // A new targetWidth x targetHeight picture cut from the middle of
    // `source`, scaled to cover it, with bilinear filtering.
    static TexturePtr ResampleAndCrop(const engine::Texture& source, int targetWidth,
                                      int targetHeight);
    // A new picture turned a quarter, clockwise or counter-clockwise.
    static TexturePtr rotateTexture(const engine::Texture& originalTexture, bool clockwise);

    static void Reset();
};

}  // namespace vorn
