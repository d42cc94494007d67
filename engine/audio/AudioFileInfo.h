#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What the header of a sound file says: its encoding, channels, sample rate
// and length. Read without decoding the samples, so that every backend (the
// silent one too) knows how long a sound lasts.
struct AudioFileInfo {
    enum class Encoding { Wav, OggVorbis, OggOpus };

    Encoding encoding = Encoding::Wav;
    int channels = 0;
    int frequency = 0;
    // Samples per channel.
    std::int64_t frames = 0;

    double GetLength() const {
        return frequency > 0 ? static_cast<double>(frames) / frequency : 0.0;
    }

    // A RIFF WAVE file (PCM or float samples) or an Ogg Vorbis or Opus
    // stream, told apart by their first bytes. Empty, with the reason in
    // `error`, for anything else or a damaged header.
    static std::optional<AudioFileInfo> Read(std::string_view bytes, std::string& error);
    static std::optional<AudioFileInfo> ReadWav(std::string_view bytes, std::string& error);
    static std::optional<AudioFileInfo> ReadOgg(std::string_view bytes, std::string& error);
};

}  // namespace engine
