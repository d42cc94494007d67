// The desktop gallery with a fake chooser: a picked PNG comes back cut and
// scaled as a JPEG, a JPEG's EXIF orientation is turned upright, and a
// cancellation, a file that is no picture or a missing file answer with
// nothing. The chooser programs run as children without a shell.

#include "client/core/ImageGalleryDesktop.h"

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "engine/picture/Picture.h"
#include "engine/picture/Texture.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {
namespace {

using Choice = ImageGalleryDesktop::Choice;

struct Answer {
    ImageGallery::TexturePtr picture;
    std::string jpeg;
};

class ImageGalleryDesktopTest : public EngineTest {
  protected:
    // A gallery whose chooser answers `choice`.
    static ImageGalleryDesktop Picking(Choice choice) {
        return ImageGalleryDesktop(
            [choice](ImageGalleryDesktop::ChoiceCallback answer) { answer(choice); });
    }

    std::optional<Answer> Open(ImageGalleryDesktop& gallery, int w, int h) {
        std::optional<Answer> got;
        int calls = 0;
        gallery.OpenImage(w, h, [&](ImageGallery::TexturePtr picture, std::string jpeg) {
            ++calls;
            got = Answer{picture, jpeg};
        });
        for (int i = 0; i < 200 && calls == 0; ++i) Frame();
        EXPECT_LE(calls, 1);
        return got;
    }

    // Left half red, right half blue.
    static engine::Picture Halves(int w, int h) {
        engine::Picture picture(w, h, {0, 0, 255, 255});
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w / 2; ++x) picture.SetPixel(x, y, {255, 0, 0, 255});
        }
        return picture;
    }

    // A JPEG of `picture` carrying EXIF orientation `orientation` (big-endian TIFF).
    static std::string JpegWithOrientation(const engine::Picture& picture, int orientation) {
        const std::string jpeg = picture.EncodeJpeg(95);
        std::string tiff = std::string("MM\0\x2a\0\0\0\x08", 8);
        tiff += std::string("\0\x01", 2);                    // one entry
        tiff += std::string("\x01\x12\0\x03\0\0\0\x01", 8);  // orientation, SHORT, 1
        tiff += std::string("\0", 1) + char(orientation) + std::string("\0\0", 2);
        tiff += std::string("\0\0\0\0", 4);  // no next IFD
        const std::string exif = std::string("Exif\0\0", 6) + tiff;
        const std::size_t length = exif.size() + 2;
        const std::string segment =
            std::string("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + exif;
        return jpeg.substr(0, 2) + segment + jpeg.substr(2);
    }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = tempDir + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static engine::Rgba8 PixelOf(const Answer& answer, int x, int y) {
        return engine::Picture::Decode(answer.jpeg).GetPixel(x, y);
    }
};

TEST_F(ImageGalleryDesktopTest, APickedPngComesBackCutAndScaledAsAJpeg) {
    const std::string path = Write("foto.png", Halves(300, 200).EncodePng());
    ImageGalleryDesktop gallery = Picking({Choice::Kind::PICKED, path, ""});
    const auto answer = Open(gallery, 128, 128);
    ASSERT_TRUE(answer.has_value());
    ASSERT_NE(answer->picture, nullptr);
    EXPECT_EQ(answer->picture->GetWidth(), 128);
    EXPECT_EQ(answer->picture->GetHeight(), 128);
    const engine::Picture decoded = engine::Picture::Decode(answer->jpeg);
    ASSERT_FALSE(decoded.HasError());
    EXPECT_EQ(decoded.GetWidth(), 128);
    // Cut from the middle: red on the left, blue on the right.
    EXPECT_GT(decoded.GetPixel(10, 64).r, 200);
    EXPECT_GT(decoded.GetPixel(118, 64).b, 200);
    EXPECT_TRUE(AnyContains(infos, "OpenImage 128/128"));
    EXPECT_TRUE(AnyContains(infos, "OnImageSelect Image Location : " + path + " "));
    EXPECT_TRUE(
        AnyContains(infos, "OnImageLoad finalTex : " + std::to_string(answer->jpeg.size())));
}

TEST_F(ImageGalleryDesktopTest, TheExifOrientationTurnsThePictureUpright) {
    struct Case {
        int exif;
        const char* orientation;
        // Which colour the top of the upright picture shows.
        bool redOnTop;
    };
    const Case cases[] = {
        {6, "RIGHT", true},  // turned a quarter clockwise: the left (red) goes to the top
        {8, "LEFT", false},  // counter-clockwise: the right (blue) goes to the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const std::string bytes = JpegWithOrientation(Halves(200, 100), c.exif);
        EXPECT_EQ(ImageGalleryDesktop::OrientationOf(bytes), c.orientation);
        const std::string path = Write(std::string("foto") + c.orientation + ".jpg", bytes);
        ImageGalleryDesktop gallery = Picking({Choice::Kind::PICKED, path, ""});
        const auto answer = Open(gallery, 50, 100);
        ASSERT_TRUE(answer && answer->picture);
        const engine::Rgba8 top = PixelOf(*answer, 25, 10);
        const engine::Rgba8 bottom = PixelOf(*answer, 25, 90);
        EXPECT_EQ(top.r > 200, c.redOnTop);
        EXPECT_EQ(bottom.b > 200, c.redOnTop);
    }
    // Upright, another orientation or none: no turn.
    EXPECT_EQ(ImageGalleryDesktop::OrientationOf(JpegWithOrientation(Halves(20, 10), 1)), "");
    EXPECT_EQ(ImageGalleryDesktop::OrientationOf(JpegWithOrientation(Halves(20, 10), 3)), "");
    EXPECT_EQ(ImageGalleryDesktop::OrientationOf(Halves(20, 10).EncodeJpeg()), "");
    EXPECT_EQ(ImageGalleryDesktop::OrientationOf("\xFF\xD8\xFF\xE1\x00"), "");
    EXPECT_EQ(ImageGalleryDesktop::OrientationOf(""), "");
}

TEST_F(ImageGalleryDesktopTest, ACancellationOrAFileThatIsNoPictureAnswersWithNothing) {
    struct Case {
        const char* why;
        Choice choice;
        const char* logged;
        bool error;
    };
    const std::string text = Write("notas.png", "isto não é uma imagem");
    const Case cases[] = {
        {"cancelled", {Choice::Kind::CANCELLED, "", ""}, "OnImageCancel ", false},
        {"no picture", {Choice::Kind::PICKED, text, ""}, "OnImageError : não é uma imagem", true},
        {"missing",
         {Choice::Kind::PICKED, tempDir + "/nada.jpg", ""},
         "OnImageError : não foi",
         true},
        {"chooser failed",
         {Choice::Kind::FAILED, "", "sem seletor"},
         "OnImageError : sem seletor",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        errors.clear();
        infos.clear();
        ImageGalleryDesktop gallery = Picking(c.choice);
        const auto answer = Open(gallery, 64, 64);
        ASSERT_TRUE(answer.has_value()) << "always answered";
        EXPECT_EQ(answer->picture, nullptr);
        EXPECT_EQ(answer->jpeg, "");
        EXPECT_TRUE(AnyContains(c.error ? errors : infos, c.logged));
    }
}

TEST_F(ImageGalleryDesktopTest, AChooserProgramRunsWithoutAShellAndItsExitCodeDecides) {
    const std::string path = Write("foto.png", Halves(40, 40).EncodePng());
    struct Case {
        const char* why;
        std::vector<std::string> argv;
        Choice::Kind kind;
        std::string path;
    };
    const Case cases[] = {
        {"a pick", {"printf", "%s\n", path}, Choice::Kind::PICKED, path},
        // Shell syntax reaches the program as plain text.
        {"no shell",
         {"printf", "%s", "$(touch " + tempDir + "/owned); x"},
         Choice::Kind::PICKED,
         "$(touch " + tempDir + "/owned); x"},
        {"cancelled", {"false"}, Choice::Kind::CANCELLED, ""},
        {"an empty answer", {"true"}, Choice::Kind::CANCELLED, ""},
        {"a failure", {"sh", "-c", "exit 3"}, Choice::Kind::FAILED, ""},
        {"not installed", {"vorn-no-such-chooser"}, Choice::Kind::FAILED, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::optional<Choice> got;
        ImageGalleryDesktop::RunChooserProgram(c.argv, [&](const Choice& choice) { got = choice; });
        // The child ends on its own time; frames run until it has (bounded).
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!got && std::chrono::steady_clock::now() < bound) Frame();
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->kind, c.kind);
        EXPECT_EQ(got->path, c.path);
    }
    EXPECT_FALSE(std::filesystem::exists(tempDir + "/owned"));
}

}  // namespace
}  // namespace vorn::test
