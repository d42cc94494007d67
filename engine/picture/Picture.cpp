/*
 * Turns picture files into RGBA pixels and back, using SDL_image for the codecs. Decoding checks
 * format, size and header before any pixels are decoded, and a failure yields a placeholder
 * picture carrying the error text rather than an exception. Encoding wraps the pixels in a
 * borrowed SDL surface and writes through a custom stream into a string, which the save methods
 * then pass to the file system. Textures convert both ways, and their error text travels with the
 * pixels.
 */
#include "engine/picture/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/picture/AssetError.h"
#include "engine/picture/PictureHeader.h"
#include "engine/picture/Texture.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

// ---- An SDL stream that writes into a std::string

struct StringSink {
    std::string* bytes;
    std::size_t position = 0;
};

// The stream carries a bare pointer to the sink, so the sink must outlive the stream.
StringSink& SinkOf(SDL_RWops* stream) {
    return *static_cast<StringSink*>(stream->hidden.unknown.data1);
}

Sint64 SinkSize(SDL_RWops* stream) {
    return static_cast<Sint64>(SinkOf(stream).bytes->size());
}

// A position past the end is accepted; only one before the start fails, where SDL_SetError
// supplies the -1 that SDL expects.
Sint64 SinkSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    StringSink& sink = SinkOf(stream);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(sink.position)
                                          : static_cast<Sint64>(sink.bytes->size());
    if (base + offset < 0) return SDL_SetError("seek before the start");
    sink.position = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(sink.position);
}

size_t SinkRead(SDL_RWops* stream, void* out, size_t size, size_t count) {
    StringSink& sink = SinkOf(stream);
    if (size == 0 || sink.position >= sink.bytes->size()) return 0;
    // Only whole items are read: with 10 bytes left and a size of 4, two items are copied and the
    // position moves by 8.
    const std::size_t items = std::min(count, (sink.bytes->size() - sink.position) / size);
    std::memcpy(out, sink.bytes->data() + sink.position, items * size);
    sink.position += items * size;
    return items;
}

size_t SinkWrite(SDL_RWops* stream, const void* in, size_t size, size_t count) {
    StringSink& sink = SinkOf(stream);
    const std::size_t length = size * count;
    // Grows the string only when the write passes its end, so an encoder can seek back and patch
    // earlier bytes without cutting the rest. After a seek to 10 in a 4-byte string, a 2-byte
    // write makes it 12 long, with zeros in bytes 4 to 9.
    if (sink.position + length > sink.bytes->size()) sink.bytes->resize(sink.position + length);
    std::memcpy(sink.bytes->data() + sink.position, in, length);
    sink.position += length;
    return count;
}

// Frees the stream object only; the sink and its string belong to EncodeWith.
int SinkClose(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

SDL_RWops* OpenSink(StringSink& sink) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = SinkSize;
    stream->seek = SinkSeek;
    stream->read = SinkRead;
    stream->write = SinkWrite;
    stream->close = SinkClose;
    stream->hidden.unknown.data1 = &sink;
    return stream;
}

// The surface borrows the picture's bytes; the encoders only read them.
SDL_Surface* BorrowSurface(const PixelBuffer& pixels) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.GetData()),
                                              pixels.GetWidth(), pixels.GetHeight(), 32,
                                              pixels.GetPitch(), SDL_PIXELFORMAT_RGBA32);
}

// Shared frame of both encoders. `encode` returns 0 for success and must close the stream, because
// nothing here does. Failure gives an empty string, with the reason in `error` when the caller
// passed one.
template <class Encode>
std::string EncodeWith(const PixelBuffer& pixels, std::string* error, Encode encode) {
    if (pixels.GetWidth() == 0 || pixels.GetHeight() == 0) {
        if (error) *error = "empty picture";
        return {};
    }
    SDL_Surface* surface = BorrowSurface(pixels);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return {};
    }
    std::string bytes;
    // Declared before the stream and alive until the return, as the stream writes through its
    // address.
    StringSink sink{&bytes};
    SDL_RWops* stream = OpenSink(sink);
    const bool ok = stream && encode(surface, stream) == 0;
    // Releases the surface but not the pixels, which still belong to the picture.
    SDL_FreeSurface(surface);
    if (!ok) {
        if (error) *error = std::string("cannot encode the picture: ") + IMG_GetError();
        return {};
    }
    return bytes;
}

}  // namespace

// ---- Making pictures

Picture::Picture(int width, int height, Rgba8 fill) : pixels_(width, height, fill) {}

Picture Picture::Placeholder(std::string error) {
    constexpr Rgba8 kMagenta{255, 0, 255, 255};
    constexpr Rgba8 kGrey{96, 96, 96, 255};
    Picture picture(kPlaceholderSize, kPlaceholderSize);
    for (int y = 0; y < kPlaceholderSize; ++y) {
        for (int x = 0; x < kPlaceholderSize; ++x) {
            // Adds the column and row of the square: the top-left one gives 0 and is magenta, its
            // right and lower neighbours give 1 and are grey.
            const bool odd = ((x / kPlaceholderSquare) + (y / kPlaceholderSquare)) % 2 != 0;
            picture.SetPixel(x, y, odd ? kGrey : kMagenta);
        }
    }
    // An empty text is replaced, so a placeholder always has an error to report.
    picture.error_ = error.empty() ? "not a picture" : std::move(error);
    return picture;
}

// The format comes from the bytes, not from a file name. Each failure returns at once with a
// placeholder, after freeing whatever SDL objects exist by then.
Picture Picture::Decode(std::string_view bytes) {
    const PictureFormat format = PictureHeader::DetectFormat(bytes);
    if (format == PictureFormat::Unknown) return Placeholder("not a PNG or JPEG picture");
    const auto header = PictureHeader::Read(bytes);
    if (!header) return Placeholder("damaged picture header");
    // Tested on the header's numbers, so an oversized picture is refused before the decoder
    // allocates memory for it. The product is formed in 64 bits because two sides that fit in 32
    // bits can have a product that does not.
    if (header->width > kMaxSide || header->height > kMaxSide ||
        static_cast<std::int64_t>(header->width) * header->height > kMaxPixels) {
        return Placeholder("picture too large: " + std::to_string(header->width) + " x " +
                           std::to_string(header->height));
    }

    // SDL takes the length as an int, so a larger size would be changed by the cast below.
    if (bytes.size() > static_cast<std::size_t>(SDL_MAX_SINT32)) {
        return Placeholder("picture file too large");
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return Placeholder(SDL_GetError());
    // The argument 1 makes SDL_image close the stream whether or not decoding succeeds, so no path
    // below closes it.
    SDL_Surface* decoded =
        IMG_LoadTyped_RW(stream, 1, format == PictureFormat::Png ? "PNG" : "JPG");
    if (!decoded) return Placeholder(std::string("cannot decode the picture: ") + IMG_GetError());
    // RGBA32 means the bytes lie in the order R, G, B, A on any processor, whatever layout the
    // decoder chose.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return Placeholder(std::string("cannot convert the picture: ") + SDL_GetError());

    Picture picture(rgba->w, rgba->h);
    // Some surfaces expose their pixels only while locked. A failed lock is remembered, so that
    // the surface is freed before the placeholder is returned.
    const bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
        std::uint8_t* target = picture.pixels_.GetData();
        const std::size_t row = static_cast<std::size_t>(picture.pixels_.GetPitch());
        for (int y = 0; y < rgba->h; ++y) {
            // Copied row by row because the surface's pitch may include padding that the picture's
            // rows lack.
            std::memcpy(target + y * row, source + static_cast<std::size_t>(y) * rgba->pitch, row);
        }
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (!locked) return Placeholder("cannot read the decoded picture");
    return picture;
}

Picture Picture::Load(const std::string& path) {
    std::string error;
    auto bytes = FileSystem::ReadFile(path, &error);
    if (!bytes) return Placeholder("cannot read " + path + ": " + error);
    Picture picture = Decode(*bytes);
    // Puts the path in front, as in "a.png: damaged picture header"; the read failure above
    // already names it.
    if (picture.HasError()) picture.error_ = path + ": " + picture.error_;
    return picture;
}

// Pixels in memory come first, then the texture's file, read again at this call, and a placeholder
// when there is neither.
Picture Picture::FromTexture(const Texture& texture) {
    if (texture.HasPixels()) {
        PixelBuffer pixels(texture.GetWidth(), texture.GetHeight());
        // The length is the texture's own byte count, so it must match a buffer of the texture's
        // width and height.
        std::memcpy(pixels.GetData(), texture.GetPixels().data(), texture.GetPixels().size());
        Picture picture(std::move(pixels));
        // Keeps a placeholder texture recognisable: ToTexture checks the error and makes a
        // placeholder again.
        picture.error_ = texture.GetError();
        return picture;
    }
    if (!texture.GetFilePath().empty()) return Load(texture.GetFilePath());
    return Placeholder("texture \"" + texture.GetName() + "\" has no pixels");
}

// ---- Encoding

std::string Picture::EncodePng(std::string* error) const {
    // The final 1 tells SDL_image to close the stream, as EncodeWith requires.
    return EncodeWith(pixels_, error, [](SDL_Surface* surface, SDL_RWops* stream) {
        return IMG_SavePNG_RW(surface, stream, 1);
    });
}

std::string Picture::EncodeJpeg(int quality, std::string* error) const {
    // Out-of-range values are pulled in rather than refused: 0 becomes 1 and 250 becomes 100.
    quality = std::clamp(quality, 1, 100);
    return EncodeWith(pixels_, error, [quality](SDL_Surface* surface, SDL_RWops* stream) {
        return IMG_SaveJPG_RW(surface, stream, 1, quality);
    });
}

namespace {

bool Save(const std::string& bytes, const std::string& path, const std::string& encodeError,
          std::string* error) {
    // Empty bytes are how the encoders signal failure, so no write is attempted and a file already
    // at `path` is left alone.
    if (bytes.empty()) {
        if (error) *error = encodeError;
        return false;
    }
    FileResult written = FileSystem::WriteFileAtomic(path, bytes);
    if (!written && error) *error = "cannot write " + path + ": " + written.error;
    return written.ok;
}

}  // namespace

bool Picture::SavePng(const std::string& path, std::string* error) const {
    std::string encodeError;
    // Save takes encodeError by reference, so it sees the encoder's text whichever argument is
    // evaluated first.
    return Save(EncodePng(&encodeError), path, encodeError, error);
}

bool Picture::SaveJpeg(const std::string& path, int quality, std::string* error) const {
    std::string encodeError;
    return Save(EncodeJpeg(quality, &encodeError), path, encodeError, error);
}

// ---- Textures

std::shared_ptr<const Texture> Picture::ToTexture(std::string name) const {
    // The texture gets its own copy, so later changes to this picture do not reach it.
    std::vector<std::uint8_t> rgba(
        pixels_.GetData(),
        pixels_.GetData() + static_cast<std::size_t>(pixels_.GetPitch()) * pixels_.GetHeight());
    if (HasError()) {
        return Texture::FromPlaceholder(GetWidth(), GetHeight(), std::move(rgba), std::move(name),
                                        error_);
    }
    return Texture::FromPixels(GetWidth(), GetHeight(), std::move(rgba), std::move(name));
}

}  // namespace engine
