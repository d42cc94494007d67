#include "client/core/ImageGallery.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vorn {
namespace {

class RecordingGallery final : public ImageGallery {
  public:
    // The counter belongs to the test, because Install takes ownership of the gallery and the
    // count is still read after Reset.
    explicit RecordingGallery(int* asks) : asks_(asks) {}
    void OpenImage(int w, int h, Callback cbip) override {
        ++*asks_;
        // The size is sent back as the bytes, so the test can tell who answered and that width and
        // height arrive in order.
        cbip(nullptr, std::to_string(w) + "x" + std::to_string(h));
    }

  private:
    int* asks_;
};

TEST(ImageGalleryTest, StandInAnswersOnceWithNothingAndAnInstalledGalleryTakesOver) {
    ImageGallery::Reset();
    int answers = 0;
    std::string bytes = "unset";
    ImageGallery::Current().OpenImage(512, 256,
                                      [&](ImageGallery::TexturePtr picture, std::string jpeg) {
                                          ++answers;
                                          EXPECT_EQ(picture, nullptr);
                                          bytes = jpeg;
                                      });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(bytes, "");

    int asks = 0;
    ImageGallery::Install(std::make_unique<RecordingGallery>(&asks));
    ImageGallery::Current().OpenImage(
        512, 256, [&](ImageGallery::TexturePtr, std::string jpeg) { bytes = jpeg; });
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(bytes, "512x256");

    ImageGallery::Reset();
    ImageGallery::Current().OpenImage(
        1, 1, [&](ImageGallery::TexturePtr, std::string jpeg) { bytes = jpeg; });
    // Still 1: the installed gallery was not asked again.
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(bytes, "");
}

}  // namespace
}  // namespace vorn
