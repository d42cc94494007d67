/*
 * Gives the audio tests a fixture that starts and ends with no open backend, and a way to make
 * short clips without files.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/platform/Config.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// Sounds go to the silent backend, on the test's virtual clock.
class AudioTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Any backend left open must go before the setting changes, since the setting is read when
        // one is opened.
        ResetAudio();
        engine::Config::Set("audio.backend", "silent");
    }
    void TearDown() override {
        // Audio goes first, while the configuration and the engine beneath it are still up.
        ResetAudio();
        engine::Config::Reset();
        EngineTest::TearDown();
    }
    static void ResetAudio() {
        engine::AudioOutput::Reset();
        engine::AudioListener::Reset();
        engine::AudioClipLibrary::Reset();
    }

    // A mono clip of `seconds` at 1 kHz.
    static std::shared_ptr<const engine::AudioClip> Tone(const std::string& name, double seconds) {
        // At 1000 samples a second, 0.5 seconds makes 500 samples; a fraction of a sample is cut
        // off.
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 1000));
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = i % 2 ? 1000 : -1000;
        return engine::AudioClip::FromSamples(name, 1000, 1, samples);
    }
};

}  // namespace vorn::test
