/*
 * Plays voices on SDL_mixer channels and keeps a table, indexed by channel number, of what was
 * started on each. Play() gets the decoded samples from a cache, takes an idle channel or grows
 * the pool, starts the mixer and only then records the voice. The other calls turn a voice id back
 * into a channel through Find(), which asks the mixer whether the sound still runs. No
 * end-of-sound callback is used: finished slots are cleared when a lookup or a search for a
 * channel meets them.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr int kInitialChannels = 8;
constexpr int kMaxChannels = 256;

int ToMixerVolume(float volume) {
    return static_cast<int>(std::lround(Mathf::Clamp01(volume) * MIX_MAX_VOLUME));
}

}  // namespace

struct SdlAudioBackend::Impl {
    struct Channel {
        // 0 marks a free slot. A nonzero id may belong to a sound that has already ended, so
        // Mix_Playing has to be asked as well.
        AudioVoiceId voice = 0;
        // Holding the clip here keeps its cache entry from expiring, so Chunk() does not free
        // samples that a channel is still playing.
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        // The voice's own volume without the master, so that a master change can be applied again
        // from the unscaled value.
        float volume = 1.f;
        double start = 0.0;
    };
    struct Decoded {
        // Weak, so the cache does not keep clips alive; once it expires, the next decode of
        // another clip frees the chunk.
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };

    std::vector<Channel> channels;
    // Keyed by clip id. The chunks are raw mixer memory owned by this map: erasing an entry must
    // go with Mix_FreeChunk.
    std::unordered_map<std::uint64_t, Decoded> decoded;
    // Clips that failed to decode, so that each is logged once.
    std::set<std::uint64_t> failed;
    float master = 1.f;

    // The channel a voice plays on, or -1 (a finished one is let go).
    int Find(AudioVoiceId voice) {
        if (voice == 0) return -1;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].voice != voice) continue;
            if (Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
            // The sound ended by itself; clearing the slot releases its clip and makes the channel
            // free.
            channels[i] = Channel();
            return -1;
        }
        return -1;
    }

    // Reuses the first idle channel, else doubles the pool up to kMaxChannels. With 8 busy
    // channels it asks for 16 and returns 8, the first new index; with 256 busy it returns -1. The
    // returned slot is blank, so a caller that then fails to start a sound leaves it free.
    int FreeChannel() {
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].voice == 0 || !Mix_Playing(static_cast<int>(i))) {
                channels[i] = Channel();
                return static_cast<int>(i);
            }
        }
        int count = static_cast<int>(channels.size());
        if (count >= kMaxChannels) return -1;
        int grown = std::min(kMaxChannels, std::max(kInitialChannels, count * 2));
        // The mixer answers with the number of channels it really has, and the table must match
        // that number, not the one asked for.
        grown = Mix_AllocateChannels(grown);
        if (grown <= count) return -1;
        channels.resize(static_cast<std::size_t>(grown));
        return count;
    }

    Mix_Chunk* Chunk(const std::shared_ptr<const AudioClip>& clip) {
        auto it = decoded.find(clip->GetId());
        if (it != decoded.end()) return it->second.chunk;
        if (failed.count(clip->GetId())) return nullptr;
        // Clips nobody holds any more let go of their samples.
        for (auto d = decoded.begin(); d != decoded.end();) {
            if (d->second.clip.expired()) {
                Mix_FreeChunk(d->second.chunk);
                d = decoded.erase(d);
            } else {
                ++d;
            }
        }
        const std::string& data = clip->GetData();
        SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
        // The 1 makes the mixer close `rw` itself, on failure too. Decoding finishes within this
        // call, so the chunk does not depend on the clip's bytes afterwards.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            failed.insert(clip->GetId());
            Log::Error("audio: cannot decode sound \"" + clip->GetName() + "\": " + Mix_GetError());
            return nullptr;
        }
        decoded[clip->GetId()] = Decoded{clip, chunk};
        return chunk;
    }
};

SdlAudioBackend::SdlAudioBackend() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Vorbis and Opus decoders; WAV needs none, so a failure here is not fatal.
    Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
    // On failure the steps already done are undone in reverse order, because no backend object
    // exists yet whose destructor could do it.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend());
    int count = Mix_AllocateChannels(kInitialChannels);
    backend->impl_->channels.resize(static_cast<std::size_t>(std::max(count, 0)));
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Channels are halted before their chunks are freed, and the chunks are freed while the mixer
    // is still open; closing comes last.
    Mix_HaltChannel(-1);
    impl_->channels.clear();
    for (auto& entry : impl_->decoded) Mix_FreeChunk(entry.second.chunk);
    impl_->decoded.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioVoiceId SdlAudioBackend::Play(std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
    if (!clip) {
        Log::Error("audio: Play without a clip");
        return 0;
    }
    Mix_Chunk* chunk = impl_->Chunk(clip);
    if (!chunk) return 0;
    int channel = impl_->FreeChannel();
    if (channel < 0) {
        Log::Error("audio: no free channel for \"" + clip->GetName() + "\"");
        return 0;
    }
    // Set before the start, since the channel still has the volume of its previous sound and would
    // begin with it.
    Mix_Volume(channel, ToMixerVolume(volume * impl_->master));
    // The last argument counts repeats after the first pass: 0 plays once, -1 loops until halted.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Error("audio: cannot play \"" + clip->GetName() + "\": " + Mix_GetError());
        return 0;
    }
    Impl::Channel& c = impl_->channels[static_cast<std::size_t>(channel)];
    c.voice = NewVoiceId();
    // Moved only here, after the error messages above have used the clip's name.
    c.clip = std::move(clip);
    c.loop = loop;
    c.volume = volume;
    c.start = Now();
    return c.voice;
}

void SdlAudioBackend::Stop(AudioVoiceId voice) {
    int channel = impl_->Find(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    impl_->channels[static_cast<std::size_t>(channel)] = Impl::Channel();
}

void SdlAudioBackend::StopAll() {
    Mix_HaltChannel(-1);
    for (auto& c : impl_->channels) c = Impl::Channel();
}

bool SdlAudioBackend::IsPlaying(AudioVoiceId voice) {
    return impl_->Find(voice) >= 0;
}

double SdlAudioBackend::GetTime(AudioVoiceId voice) {
    int channel = impl_->Find(voice);
    if (channel < 0) return 0.0;
    const Impl::Channel& c = impl_->channels[static_cast<std::size_t>(channel)];
    // The position comes from the clock, not from the mixer. Find() succeeded, so the slot holds a
    // clip.
    return ClipTime(Now() - c.start, c.clip->GetLength(), c.loop);
}

void SdlAudioBackend::SetVolume(AudioVoiceId voice, float volume) {
    int channel = impl_->Find(voice);
    if (channel < 0) return;
    impl_->channels[static_cast<std::size_t>(channel)].volume = volume;
    Mix_Volume(channel, ToMixerVolume(volume * impl_->master));
}

// Rescales each occupied channel from its own volume: a voice at 0.5 under a master of 0.5 goes to
// 0.25, mixer step 32. Later sounds pick up the stored master in Play().
void SdlAudioBackend::SetMasterVolume(float volume) {
    impl_->master = volume;
    for (std::size_t i = 0; i < impl_->channels.size(); ++i) {
        const Impl::Channel& c = impl_->channels[i];
        if (c.voice != 0) Mix_Volume(static_cast<int>(i), ToMixerVolume(c.volume * volume));
    }
}

float SdlAudioBackend::GetEffectiveVolume(AudioVoiceId voice) {
    int channel = impl_->Find(voice);
    if (channel < 0) return 0.f;
    return impl_->channels[static_cast<std::size_t>(channel)].volume * impl_->master;
}

std::size_t SdlAudioBackend::GetPlayingCount() {
    std::size_t count = 0;
    for (std::size_t i = 0; i < impl_->channels.size(); ++i) {
        // Finished voices are skipped but their slots stay as they are.
        if (impl_->channels[i].voice != 0 && Mix_Playing(static_cast<int>(i))) ++count;
    }
    return count;
}

}  // namespace engine
