/*
 * Turns a sound file or raw samples into an immutable AudioClip. LoadFromFile and FromSamples both
 * end in FromMemory, which reads the header before constructing anything, so no clip exists
 * without a readable header. The bytes are kept encoded.
 */
#include "engine/audio/AudioClip.h"

#include <filesystem>

#include "engine/platform/FileSystem.h"

namespace engine {

namespace {

std::uint64_t nextClipId = 1;

// Low byte first, as WAV requires on any machine: 0x1234 is appended as 0x34, 0x12. Bits above the
// low 16 are dropped.
void PutU16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::string data, AudioFileInfo info)
    : name_(std::move(name)), data_(std::move(data)), info_(info), id_(nextClipId++) {}

std::shared_ptr<const AudioClip> AudioClip::LoadFromFile(const std::string& path) {
    std::string error;
    auto bytes = FileSystem::ReadFile(path, &error);
    if (!bytes) throw AudioClipError(path + ": cannot read the sound file: " + error);
    // The path is passed on as `source` so that a header error names the whole path, not just the
    // stem.
    return FromMemory(std::filesystem::path(path).stem().string(), std::move(*bytes), path);
}

std::shared_ptr<const AudioClip> AudioClip::FromMemory(std::string name, std::string bytes,
                                                       const std::string& source) {
    std::string error;
    auto info = AudioFileInfo::Read(bytes, error);
    if (!info) {
        throw AudioClipError((source.empty() ? "sound \"" + name + "\"" : source) + ": " + error);
    }
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), std::move(bytes), *info));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int frequency,
                                                        int channels,
                                                        const std::vector<std::int16_t>& samples) {
    if (frequency <= 0 || channels <= 0 || channels > 8) {
        throw AudioClipError("sound \"" + name + "\": bad rate or channel count");
    }
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 2;
    std::string wav = "RIFF";
    // The RIFF size counts all that follows it: 36 more header bytes plus the samples. Two stereo
    // frames are 4 samples, so dataSize is 8 and 44 is written.
    PutU32(wav, 36 + dataSize);
    wav += "WAVEfmt ";
    PutU32(wav, 16);
    PutU16(wav, 1);
    PutU16(wav, static_cast<std::uint32_t>(channels));
    PutU32(wav, static_cast<std::uint32_t>(frequency));
    // Bytes per second: 44100 Hz in stereo gives 44100 * 4 = 176400.
    PutU32(wav, static_cast<std::uint32_t>(frequency) * blockAlign);
    PutU16(wav, blockAlign);
    PutU16(wav, 16);
    wav += "data";
    PutU32(wav, dataSize);
    // The cast keeps the two's complement bits, so -1 is written as 0xFF, 0xFF.
    for (std::int16_t s : samples) PutU16(wav, static_cast<std::uint16_t>(s));
    return FromMemory(std::move(name), std::move(wav));
}

}  // namespace engine
