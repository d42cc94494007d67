/*
 * Lets the user pick a picture file on a desktop computer and answers with it turned by its EXIF
 * orientation, cropped and encoded as JPEG. OpenImage stores the callback and starts a chooser,
 * whose answer leads to OnImageSelect, OnImageError or OnImageCancel. A request number and a
 * liveness token discard answers meant for an older request or a destroyed gallery. Chooser
 * programs run as child processes polled by a frame task, so the main loop keeps going.
 */
#include "client/core/ImageGalleryDesktop.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

#include "client/core/GlobalPictures.h"
#include "engine/app/Engine.h"
#include "engine/picture/Picture.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

struct DesktopGalleryState {
    ImageGalleryDesktop::Chooser typedPath;
};
DesktopGalleryState shared;

// Joins the bytes by hand because the file chooses their order: 01 02 gives 0x0201 when little,
// 0x0102 otherwise. Callers make sure that both bytes lie inside `b`.
unsigned Read16(const std::string& b, std::size_t at, bool little) {
    const unsigned x = static_cast<unsigned char>(b[at]);
    const unsigned y = static_cast<unsigned char>(b[at + 1]);
    return little ? (y << 8 | x) : (x << 8 | y);
}

unsigned Read32(const std::string& b, std::size_t at, bool little) {
    return little ? (Read16(b, at + 2, true) << 16 | Read16(b, at, true))
                  : (Read16(b, at, false) << 16 | Read16(b, at + 2, false));
}

// EXIF tag 0x0112 of IFD0 inside one APP1 segment; 0 when absent.
unsigned ExifOrientation(const std::string& b, std::size_t start, std::size_t end) {
    // Six bytes of signature and eight of TIFF header are the least that is read below. The
    // explicit length keeps the two zero bytes that end the signature.
    if (end - start < 14 || b.compare(start, 6, std::string("Exif\0\0", 6)) != 0) return 0;
    const std::size_t tiff = start + 6;
    const bool little = b.compare(tiff, 2, "II") == 0;
    if (!little && b.compare(tiff, 2, "MM") != 0) return 0;
    // Offsets in the TIFF block count from its byte order mark, not from the start of the file.
    const std::size_t ifd = tiff + Read32(b, tiff + 4, little);
    if (ifd + 2 > end) return 0;
    const unsigned count = Read16(b, ifd, little);
    for (unsigned i = 0; i < count; ++i) {
        // Entries of 12 bytes follow a 2-byte count, so entry 1 starts at ifd + 14; the tag comes
        // first and the value at byte 8.
        const std::size_t entry = ifd + 2 + std::size_t(i) * 12;
        if (entry + 12 > end) return 0;
        if (Read16(b, entry, little) == 0x0112) return Read16(b, entry + 8, little);
    }
    return 0;
}

}  // namespace

ImageGalleryDesktop::ImageGalleryDesktop(Chooser chooser)
    : chooser_(chooser ? std::move(chooser) : SystemChooser()) {}

void ImageGalleryDesktop::OpenImage(int w, int h, Callback cbip) {
    engine::Log::Info("OpenImage " + std::to_string(w) + "/" + std::to_string(h));
    if (callbackImagePicker_) OnImageCancel();  // the older request ends first
    getImgWidth_ = w;
    getImgHeight_ = h;
    callbackImagePicker_ = std::move(cbip);
    // Raised before the chooser starts, so an answer to an earlier request no longer matches and
    // is dropped. The callback tests the weak pointer first because `this` may be gone by then.
    const unsigned request = ++generation_;
    chooser_([this, request, alive = std::weak_ptr<int>(alive_)](const Choice& choice) {
        if (alive.expired() || request != generation_) return;
        switch (choice.kind) {
            case Choice::Kind::PICKED: {
                std::ifstream in(choice.path, std::ios::binary);
                std::ostringstream head;
                if (in) {
                    // The orientation is searched in the first 64 KB only. A file that cannot be
                    // opened gives an empty head, and OnImageSelect reports the failure.
                    char buffer[64 * 1024];
                    in.read(buffer, sizeof(buffer));
                    head.write(buffer, in.gcount());
                }
                OnImageSelect(choice.path, OrientationOf(head.str()));
                return;
            }
            case Choice::Kind::CANCELLED:
                OnImageCancel();
                return;
            case Choice::Kind::FAILED:
                OnImageError(choice.error);
                return;
        }
    });
}

void ImageGalleryDesktop::OnImageSelect(const std::string& imgPath,
                                        const std::string& imgOrientation) {
    engine::Log::Info("OnImageSelect Image Location : " + imgPath + " " + imgOrientation);
    std::ifstream in(imgPath, std::ios::binary | std::ios::ate);
    if (!in) return OnImageError("não foi possível abrir " + imgPath);
    const auto size = in.tellg();
    if (size < 0 || std::size_t(size) > MAX_FILE_BYTES) {
        return OnImageError("arquivo grande demais: " + imgPath);
    }
    std::string bytes(std::size_t(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    const engine::Picture picture = engine::Picture::Decode(bytes);
    if (picture.HasError() || picture.IsEmpty()) {
        return OnImageError("não é uma imagem PNG ou JPEG: " + imgPath);
    }
    TexturePtr texture = picture.ToTexture(imgPath);
    // Turned before the crop, since a quarter turn swaps width and height and the crop has to fit
    // the requested shape.
    if (imgOrientation == "LEFT") texture = GlobalPictures::rotateTexture(*texture, false);
    if (imgOrientation == "RIGHT") texture = GlobalPictures::rotateTexture(*texture, true);
    TexturePtr finalTex =
        texture ? GlobalPictures::ResampleAndCrop(*texture, getImgWidth_, getImgHeight_) : nullptr;
    std::string error;
    const std::string jpeg =
        finalTex ? engine::Picture::FromTexture(*finalTex).EncodeJpeg(JPEG_QUALITY, &error)
                 : std::string();
    if (jpeg.empty()) return OnImageError("a imagem não pôde ser preparada " + error);
    engine::Log::Info("OnImageLoad finalTex : " + std::to_string(jpeg.size()));
    // Emptied before the call, so a callback that opens another picture does not have its new
    // request cleared afterwards.
    Callback cb = std::move(callbackImagePicker_);
    callbackImagePicker_ = nullptr;
    if (cb) cb(finalTex, jpeg);
}

void ImageGalleryDesktop::OnImageLoad() {}

void ImageGalleryDesktop::OnImageError(const std::string& errorMsg) {
    engine::Log::Error("OnImageError : " + errorMsg);
    Callback cb = std::move(callbackImagePicker_);
    callbackImagePicker_ = nullptr;
    if (cb) cb(nullptr, "");
}

void ImageGalleryDesktop::OnImageCancel() {
    engine::Log::Info("OnImageCancel ");
    Callback cb = std::move(callbackImagePicker_);
    callbackImagePicker_ = nullptr;
    if (cb) cb(nullptr, "");
}

std::string ImageGalleryDesktop::OrientationOf(const std::string& b) {
    if (b.size() < 4 || static_cast<unsigned char>(b[0]) != 0xFF ||
        static_cast<unsigned char>(b[1]) != 0xD8)
        return "";
    std::size_t at = 2;
    // Walks the JPEG segments: FF, a marker byte, then a big-endian length that counts its own two
    // bytes but not the marker. A segment at 2 with length 16 puts the next one at 20.
    while (at + 4 <= b.size() && static_cast<unsigned char>(b[at]) == 0xFF) {
        const unsigned marker = static_cast<unsigned char>(b[at + 1]);
        const std::size_t length = Read16(b, at + 2, false);
        if (length < 2 || marker == 0xDA) break;  // the picture data: no EXIF after it
        // With a length of at least 2, `end` cannot fall before at + 4, so the size subtraction in
        // ExifOrientation does not wrap.
        const std::size_t end = std::min(b.size(), at + 2 + length);
        if (marker == 0xE1) {
            // The first APP1 segment decides: 6 asks for a clockwise quarter turn, 8 for a
            // counter-clockwise one, and other values give an empty string.
            switch (ExifOrientation(b, at + 4, end)) {
                case 6:
                    return "RIGHT";
                case 8:
                    return "LEFT";
                default:
                    return "";
            }
        }
        at += 2 + length;
    }
    return "";
}

void ImageGalleryDesktop::RunChooserProgram(std::vector<std::string> argv, ChoiceCallback answer) {
    // Shared with the frame task, which keeps the process alive after this function returns.
    auto process = std::make_shared<engine::ChildProcess>();
    if (!process->Start(argv)) {
        answer({Choice::Kind::FAILED, "", "não foi possível abrir o seletor " + argv[0]});
        return;
    }
    engine::Engine::AddFrameTask([process, answer = std::move(answer)] {
        if (!process->Poll()) return true;
        std::string path = process->Output();
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        // Code 0 with a path is a choice; code 1, or 0 with nothing printed, counts as cancelled,
        // and other codes as failure.
        if (process->ExitCode() == 0 && !path.empty()) {
            answer({Choice::Kind::PICKED, path, ""});
        } else if (process->ExitCode() == 1 || (process->ExitCode() == 0 && path.empty())) {
            answer({Choice::Kind::CANCELLED, "", ""});
        } else {
            answer({Choice::Kind::FAILED, "",
                    "o seletor terminou com o código " + std::to_string(process->ExitCode())});
        }
        return false;
    });
}

ImageGalleryDesktop::Chooser ImageGalleryDesktop::SystemChooser() {
    return [](ChoiceCallback answer) {
        // Looked up at each request, so a typed-path chooser set after the gallery was built is
        // still found.
        if (engine::ChildProcess::IsOnPath("zenity")) {
            RunChooserProgram(
                {"zenity", "--file-selection", std::string("--title=") + CHOOSER_TITLE,
                 "--file-filter=Imagens | *.png *.PNG *.jpg *.JPG *.jpeg *.JPEG"},
                std::move(answer));
        } else if (engine::ChildProcess::IsOnPath("kdialog")) {
            RunChooserProgram({"kdialog", "--title", CHOOSER_TITLE, "--getopenfilename", ".",
                               "Imagens (*.png *.jpg *.jpeg)"},
                              std::move(answer));
        } else if (shared.typedPath) {
            shared.typedPath(std::move(answer));
        } else {
            answer({Choice::Kind::FAILED, "", "nenhum seletor de arquivos neste computador"});
        }
    };
}

void ImageGalleryDesktop::SetTypedPathChooser(Chooser chooser) {
    shared.typedPath = std::move(chooser);
}

}  // namespace vorn
