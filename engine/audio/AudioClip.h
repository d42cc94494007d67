#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/AudioFileInfo.h"

namespace engine {

// A sound that cannot be used: the message names the file and the reason.
class AudioClipError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A loaded sound: its name, what its header says (length, channels, rate)
// and the file's bytes, which the audio backend decodes when it first plays
// it. Shared between the sound players that use it; never changes.
class AudioClip {
  public:
    // A WAV or Ogg file; named after the file without its extension.
    static std::shared_ptr<const AudioClip> LoadFromFile(const std::string& path);
    // The bytes of a WAV or Ogg file; `source` names it in messages.
    static std::shared_ptr<const AudioClip> FromMemory(std::string name, std::string bytes,
                                                       const std::string& source = {});
    // 16-bit samples, channels interleaved, as a WAV file (tests, sounds made
    // in code).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int frequency,
                                                        int channels,
                                                        const std::vector<std::int16_t>& samples);

    const std::string& GetName() const { return name_; }
    // Seconds.
    double GetLength() const { return info_.GetLength(); }
    int GetChannels() const { return info_.channels; }
    int GetFrequency() const { return info_.frequency; }
    std::int64_t GetFrameCount() const { return info_.frames; }
    AudioFileInfo::Encoding GetEncoding() const { return info_.encoding; }
    // The encoded file, for the backend.
    const std::string& GetData() const { return data_; }
    // Unique for the process: backends key their decoded copies by it.
    std::uint64_t GetId() const { return id_; }

  private:
    AudioClip(std::string name, std::string data, AudioFileInfo info);

    std::string name_;
    std::string data_;
    AudioFileInfo info_;
    std::uint64_t id_;
};

}  // namespace engine
