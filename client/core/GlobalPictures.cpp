/*
 * Fills image elements with downloaded pictures, sizes progress bars, and crops or turns pixel
 * data. Pending downloads are recorded in one map from element id to address, and an answer is
 * accepted only while its element still has that address there, so the order in which downloads
 * end does not matter. The pixel operations read a texture as a Picture, work in bottom-up
 * coordinates and return a new texture.
 */
#include "client/core/GlobalPictures.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "client/core/ExternalAssets.h"
#include "client/core/GameStaticData.h"
#include "engine/picture/Picture.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace vorn {

namespace {

// Image element (by instance id) to the address it waits for.
std::map<std::uint64_t, std::string> waitedAddress;

// Pixels addressed with rows counted from the bottom, as the picture
// operations are defined; the buffers keep rows from the top.
engine::Rgba8 PixelFromBottom(const engine::PixelBuffer& pixels, int x, int y) {
    return pixels.GetPixel(x, pixels.GetHeight() - 1 - y);
}

void SetPixelFromBottom(engine::PixelBuffer& pixels, int x, int y, engine::Rgba8 pixel) {
    pixels.SetPixel(x, pixels.GetHeight() - 1 - y, pixel);
}

// Blends one channel along x on the lower and upper row, then along y between them: 0, 100, 100,
// 200 with both fractions 0.5 give rows of 50 and 150 and a result of 100. The clamp keeps the
// conversion within a byte; the cast drops the fraction.
std::uint8_t Channel(float c00, float c10, float c01, float c11, float fx, float fy) {
    const float bottom = c00 + (c10 - c00) * fx;
    const float top = c01 + (c11 - c01) * fx;
    return static_cast<std::uint8_t>(std::clamp(bottom + (top - bottom) * fy, 0.f, 255.f));
}

// The colour at a point between pixels: the four neighbours weighted by
// distance, the last row and column repeated past the edge.
engine::Rgba8 Bilinear(const engine::PixelBuffer& pixels, float x, float y) {
    const int w = pixels.GetWidth();
    const int h = pixels.GetHeight();
    // Needs at least one pixel each way, which ResampleAndCrop checks beforehand. In a picture 4
    // wide, x 2.25 takes columns 2 and 3 with fx 0.25, while x 3.5 takes column 3 twice.
    const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, w - 1);
    const int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, h - 1);
    const int x1 = std::min(x0 + 1, w - 1);
    const int y1 = std::min(y0 + 1, h - 1);
    const float fx = std::clamp(x - static_cast<float>(x0), 0.f, 1.f);
    const float fy = std::clamp(y - static_cast<float>(y0), 0.f, 1.f);
    const engine::Rgba8 a = PixelFromBottom(pixels, x0, y0);
    const engine::Rgba8 b = PixelFromBottom(pixels, x1, y0);
    const engine::Rgba8 c = PixelFromBottom(pixels, x0, y1);
    const engine::Rgba8 d = PixelFromBottom(pixels, x1, y1);
    return {Channel(a.r, b.r, c.r, d.r, fx, fy), Channel(a.g, b.g, c.g, d.g, fx, fy),
            Channel(a.b, b.b, c.b, d.b, fx, fy), Channel(a.a, b.a, c.a, d.a, fx, fy)};
}

}  // namespace

// ----- Image elements --------------------------------------------------------

void GlobalPictures::SetImgUrl(engine::RawImage* rImg, std::optional<std::string> url,
                               TexturePtr def) {
    if (!rImg) return;
    // The default goes in before anything else, so a reused element drops its old picture even
    // when the same address is already awaited.
    rImg->SetTexture(def);
    const std::uint64_t id = rImg->GetInstanceId();
    if (!url || url->empty()) {
        // A reused element without a picture must not show its earlier one late.
        waitedAddress.erase(id);
        return;
    }
    // Resolved before the lookup, because the map holds full addresses and a repeated request
    // would not match otherwise.
    if (url->front() == '/') *url = ExternalAssets::ResourceURL(*url);

    if (auto it = waitedAddress.find(id); it != waitedAddress.end() && it->second == *url) {
        return;  // the answer on its way fills it
    }
    // Recorded before the request starts, since the callback drops an answer that finds no entry,
    // even one given during the call itself.
    waitedAddress[id] = *url;

    // The element may be destroyed while the download runs, hence the weak reference and the
    // copied name for the log.
    engine::WeakRef<engine::RawImage> element(rImg);
    const std::string name = rImg->GetName();
    ExternalAssets::Get(*url, [element, id, name, address = *url](TexturePtr texture) {
        // If an element asks for A, then B, then A again, the first A to arrive fills it and
        // erases the entry, and later answers find nothing and stop.
        const auto it = waitedAddress.find(id);
        // Given another address since: that one wins.
        if (it == waitedAddress.end() || it->second != address) return;
        try {
            if (texture) {
                if (engine::RawImage* image = element.Get()) image->SetTexture(texture);
            }
        } catch (const std::exception& e) {
            // No stack trace in this language: the element's path stands in.
            const engine::RawImage* image = element.Get();
            engine::Log::Warning("ERROR ON SetImgUrl rImg[" + name + "]  GET (" + address +
                                 ") : " + e.what() +
                                 " STACKTRACE: " + (image ? image->GetPath() : "(destroyed)"));
        }
        // Ends the wait after a missing texture or an exception too, so that the same address can
        // be requested again.
        waitedAddress.erase(id);
    });
}

void GlobalPictures::SetThumb(engine::RectTransform* thumbRT, const JSON& user) {
    if (!thumbRT) return;
    engine::GameObject* object = thumbRT->GetGameObject();
    if (engine::GameObject* emblem = object->FindChild("emblema")) {
        if (auto* image = emblem->GetComponent<engine::Image>()) {
            image->SetSprite(GameStaticData::LevelSprite(user["level"].AsLong()));
        }
    }
    if (auto* raw = object->GetComponent<engine::RawImage>()) {
        std::optional<std::string> url = user["thumbnail"].AsString();
        SetImgUrl(raw, std::move(url), GameStaticData::defaultUserThumb());
    }
}

void GlobalPictures::SetProgressBar(engine::RectTransform* pb, float percent) {
    if (!pb) return;
    engine::GameObject* fill = pb->GetGameObject()->FindChild("fill");
    if (!fill) {
        engine::Log::Warning("SetProgressBar: no \"fill\" under " + pb->GetPath());
        return;
    }
    // NaN empties the bar rather than reaching the layout.
    const float amount = std::isnan(percent) ? 0.f : std::clamp(percent, 0.f, 1.f);
    // `percent` is a fraction: 0.25 of a bar 200 wide makes the fill 50, and 25 is clamped to the
    // full 200.
    fill->GetTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal,
                                                    amount * pb->GetRect().width);
}

// ----- Pixel operations ----------------------------------------------------------

GlobalPictures::TexturePtr GlobalPictures::ResampleAndCrop(const engine::Texture& source,
                                                           int targetWidth, int targetHeight) {
    engine::Log::Info("ResampleAndCrop " + source.GetName() + " " + std::to_string(targetWidth) +
                      "/" + std::to_string(targetHeight));
    const engine::Picture picture = engine::Picture::FromTexture(source);
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    if (targetWidth <= 0 || targetHeight <= 0 || w <= 0 || h <= 0) {
        engine::Log::Error("ResampleAndCrop: nothing to cut from " + std::to_string(w) + "x" +
                           std::to_string(h) + " to " + std::to_string(targetWidth) + "x" +
                           std::to_string(targetHeight));
        return nullptr;
    }
    const float aspect = static_cast<float>(targetWidth) / static_cast<float>(targetHeight);
    float scale = 0.f;
    int x0 = 0;
    int y0 = 0;
    // One scale serves both axes, so nothing is distorted, and the longer side loses equal parts
    // at both ends. A 400x200 source for 100x100 has ratio 2 against 1, giving scale 0.5 and x0
    // 100; a 200x400 source gets scale 0.5 and y0 100.
    if (static_cast<float>(w) / static_cast<float>(h) > aspect) {
        scale = static_cast<float>(targetHeight) / static_cast<float>(h);
        x0 = static_cast<int>((static_cast<float>(w) - aspect * static_cast<float>(h)) / 2.f);
    } else {
        scale = static_cast<float>(targetWidth) / static_cast<float>(w);
        y0 = static_cast<int>((static_cast<float>(h) - static_cast<float>(w) / aspect) / 2.f);
    }
    const engine::PixelBuffer& from = picture.GetPixels();
    engine::PixelBuffer to(targetWidth, targetHeight);
    for (int y = 0; y < targetHeight; ++y) {
        for (int x = 0; x < targetWidth; ++x) {
            // Maps back from target to source, so each target pixel is filled exactly once. In the
            // 400x200 case x 0 reads column 100 and x 99 reads column 298.
            const float sx = static_cast<float>(x0) + static_cast<float>(x) / scale;
            const float sy = static_cast<float>(y0) + static_cast<float>(y) / scale;
            SetPixelFromBottom(to, x, y, Bilinear(from, sx, sy));
        }
    }
    return engine::Picture(std::move(to)).ToTexture(source.GetName());
}

GlobalPictures::TexturePtr GlobalPictures::rotateTexture(const engine::Texture& originalTexture,
                                                         bool clockwise) {
    const engine::Picture picture = engine::Picture::FromTexture(originalTexture);
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    if (w <= 0 || h <= 0) return nullptr;
    const engine::PixelBuffer& from = picture.GetPixels();
    engine::PixelBuffer to(h, w);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Rgba8 pixel = PixelFromBottom(from, x, y);
            // In a 3x2 picture the bottom-left pixel (0, 0) moves to (0, 2), the top left, when
            // turned clockwise, and to (1, 0), the bottom right, otherwise.
            if (clockwise) {
                SetPixelFromBottom(to, y, w - 1 - x, pixel);
            } else {
                SetPixelFromBottom(to, h - 1 - y, x, pixel);
            }
        }
    }
    return engine::Picture(std::move(to)).ToTexture(originalTexture.GetName());
}

void GlobalPictures::Reset() {
    // Downloads still running find no entry when they answer, so their elements keep what they
    // show.
    waitedAddress.clear();
}

const std::map<std::uint64_t, std::string>& GlobalPictures::imgLoadingCheck() {
    return waitedAddress;
}

}  // namespace vorn
