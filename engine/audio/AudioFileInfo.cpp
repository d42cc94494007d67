/*
 * Works out a sound's encoding, channels, rate and length from its container, leaving the samples
 * undecoded. Read picks a reader by the first four bytes. ReadWav walks the chunks and stops at
 * the data chunk, whose size gives the length; ReadOgg has to walk the pages to the end, because
 * the length comes from the last position written in the stream. Both check sizes before calling
 * the integer helpers, which check none themselves.
 */
#include "engine/audio/AudioFileInfo.h"

#include <algorithm>

namespace engine {

namespace {

// Low byte first: 0x34, 0x12 gives 0x1234. The uint8_t casts stop bytes of 0x80 and above from
// being sign-extended where char is signed. The caller must ensure that at + 1 is inside the data.
std::uint32_t U16(std::string_view b, std::size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}

std::uint32_t U32(std::string_view b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

std::uint64_t U64(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(U32(b, at)) | static_cast<std::uint64_t>(U32(b, at + 4))
                                                        << 32;
}

bool StartsWith(std::string_view b, std::string_view prefix) {
    return b.size() >= prefix.size() && b.substr(0, prefix.size()) == prefix;
}

}  // namespace

std::optional<AudioFileInfo> AudioFileInfo::Read(std::string_view bytes, std::string& error) {
    if (StartsWith(bytes, "RIFF")) return ReadWav(bytes, error);
    if (StartsWith(bytes, "OggS")) return ReadOgg(bytes, error);
    error = "not a WAV or Ogg sound";
    return std::nullopt;
}

std::optional<AudioFileInfo> AudioFileInfo::ReadWav(std::string_view bytes, std::string& error) {
    // The size test must come first, since substr(8, 4) throws when the data is shorter than 8
    // bytes.
    if (bytes.size() < 12 || !StartsWith(bytes, "RIFF") || bytes.substr(8, 4) != "WAVE") {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    AudioFileInfo info;
    info.encoding = Encoding::Wav;
    std::uint32_t blockAlign = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(at, 4);
        std::uint64_t size = U32(bytes, at + 4);
        std::size_t body = at + 8;
        if (id == "fmt ") {
            // Only the first 16 bytes of the chunk are read, so longer format chunks are accepted
            // and their extra bytes skipped by the step to the next chunk.
            if (size < 16 || body + 16 > bytes.size()) {
                error = "WAV format chunk too short";
                return std::nullopt;
            }
            std::uint32_t tag = U16(bytes, body);
            // 1 PCM, 3 float, 0xFFFE extensible (either, per its sub-format).
            if (tag != 1 && tag != 3 && tag != 0xFFFE) {
                error = "WAV sample format " + std::to_string(tag) + " is not supported";
                return std::nullopt;
            }
            info.channels = static_cast<int>(U16(bytes, body + 2));
            info.frequency = static_cast<int>(U32(bytes, body + 4));
            // The bytes of one sample for all channels together, which turns the data size into
            // frames below.
            blockAlign = U16(bytes, body + 12);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                error = "WAV data before its format chunk";
                return std::nullopt;
            }
            // Also catches a rate above the int range, which the cast has made negative. A
            // blockAlign of 0 would divide by zero below.
            if (info.channels <= 0 || info.frequency <= 0 || blockAlign == 0) {
                error = "WAV format with no channels, rate or sample size";
                return std::nullopt;
            }
            // A file cut short plays what it holds.
            std::uint64_t available = bytes.size() - body;
            // A trailing partial frame is dropped: 10 bytes with a blockAlign of 4 give 2 frames.
            // Chunks after the data are not looked at.
            info.frames = static_cast<std::int64_t>(std::min(size, available) / blockAlign);
            return info;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    error = haveFormat ? "WAV file without a data chunk" : "WAV file without a format chunk";
    return std::nullopt;
}

std::optional<AudioFileInfo> AudioFileInfo::ReadOgg(std::string_view bytes, std::string& error) {
    AudioFileInfo info;
    bool haveHeader = false;
    std::uint32_t serial = 0;
    std::uint64_t lastGranule = 0;
    std::uint32_t preSkip = 0;
    std::size_t at = 0;
    // Pages: "OggS", version, flags, granule position (8), serial (4),
    // sequence (4), checksum (4), segment count, segment sizes, the data.
    while (at + 27 <= bytes.size() && bytes.substr(at, 4) == "OggS") {
        // One byte, so a page has at most 255 segments of at most 255 bytes each.
        std::size_t segments = static_cast<std::uint8_t>(bytes[at + 26]);
        if (at + 27 + segments > bytes.size()) break;
        std::size_t dataSize = 0;
        for (std::size_t i = 0; i < segments; ++i) {
            dataSize += static_cast<std::uint8_t>(bytes[at + 27 + i]);
        }
        std::size_t data = at + 27 + segments;
        // A page cut short ends the walk without an error, and the length then comes from the
        // complete pages before it.
        if (data + dataSize > bytes.size()) break;
        std::uint64_t granule = U64(bytes, at + 6);
        std::uint32_t pageSerial = U32(bytes, at + 14);
        // The first page decides the codec and the serial to follow; later pages with another
        // serial are passed over.
        if (!haveHeader) {
            std::string_view packet = bytes.substr(data, dataSize);
            serial = pageSerial;
            // 16 bytes cover the channel count at 11 and the four-byte rate at 12.
            if (packet.size() >= 16 && StartsWith(packet, std::string_view("\x01vorbis", 7))) {
                info.encoding = Encoding::OggVorbis;
                info.channels = static_cast<std::uint8_t>(packet[11]);
                info.frequency = static_cast<int>(U32(packet, 12));
            } else if (packet.size() >= 19 && StartsWith(packet, "OpusHead")) {
                info.encoding = Encoding::OggOpus;
                info.channels = static_cast<std::uint8_t>(packet[9]);
                // Samples the decoder discards at the start. Opus positions include them, so they
                // are subtracted at the end; for Vorbis this stays 0.
                preSkip = U16(packet, 10);
                // Opus positions always count at 48 kHz.
                info.frequency = 48000;
            } else {
                error = "Ogg stream that is neither Vorbis nor Opus";
                return std::nullopt;
            }
            // A position with all bits set marks a page on which no packet ends, so it says
            // nothing about the length.
            haveHeader = true;
        } else if (pageSerial == serial && granule != ~std::uint64_t{0}) {
            lastGranule = granule;
        }
        at = data + dataSize;
    }
    if (!haveHeader) {
        error = "not an Ogg stream";
        return std::nullopt;
    }
    if (info.channels <= 0 || info.frequency <= 0) {
        error = "Ogg header with no channels or rate";
        return std::nullopt;
    }
    // An Opus stream ending at 48312 with a preSkip of 312 has 48000 frames, one second. Comparing
    // first keeps the unsigned subtraction from wrapping when the stream is shorter than its
    // preSkip.
    info.frames = lastGranule > preSkip ? static_cast<std::int64_t>(lastGranule - preSkip) : 0;
    return info;
}

}  // namespace engine
