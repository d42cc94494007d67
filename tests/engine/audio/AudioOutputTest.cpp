/*
 * Checks how AudioOutput picks, opens, replaces and drops the one backend that all sound players
 * share. The first group runs on the silent backend and covers the fallback when a device or a
 * setting is no good. The second group installs a real SDL mixer on the dummy driver and plays
 * through it with scene components.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/engine/audio/AudioTestBase.h"

namespace {

using engine::AudioOutput;

// Points SDL at an audio driver for one test.
class AudioDriver {
  public:
    // The final 1 replaces a value already in the environment. SDL reads the variable when its
    // audio starts, so this must exist before a backend is opened.
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

class AudioOutputTest : public vorn::test::AudioTest {};

TEST_F(AudioOutputTest, TheSettingChoosesTheBackendOnFirstUse) {
    // GetIfOpen only looks, while Get opens a backend if there is none. The order of these checks
    // matters, as one early Get would spoil the first.
    EXPECT_EQ(AudioOutput::GetIfOpen(), nullptr);
    EXPECT_EQ(AudioOutput::Get().GetName(), "silent");
    EXPECT_EQ(AudioOutput::GetIfOpen(), &AudioOutput::Get());
    AudioOutput::Reset();
    EXPECT_EQ(AudioOutput::GetIfOpen(), nullptr);
}

TEST_F(AudioOutputTest, ADeviceThatWillNotOpenFallsBackToSilentWithOneWarning) {
    AudioDriver driver("vorn-no-such-driver");
    engine::Config::Set("audio.backend", "sdl");
    EXPECT_EQ(AudioOutput::Get().GetName(), "silent");
    // A second request must reuse the fallback; trying the device again would add a second
    // warning.
    AudioOutput::Get();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("cannot open the sound device"), std::string::npos);

    // Leaves only what Open itself logs for the next check.
    warnings.clear();
    EXPECT_EQ(AudioOutput::Open("speakers")->GetName(), "silent");
    EXPECT_TRUE(AnyContains(warnings, "unknown audio.backend \"speakers\""));
}

TEST_F(AudioOutputTest, ReplacingTheBackendLeavesOldVoicesBehind) {
    auto* scene = engine::World::CreateScene("Main");
    auto* player = scene->CreateObject("Speaker")->AddComponent<engine::SoundPlayer>();
    player->SetClip(Tone("beep", 1.0));
    player->Play();
    // The player still holds a voice of the backend that is replaced here. It must read as
    // stopped, and the next Play must start in the new backend.
    AudioOutput::Use(std::make_unique<engine::SilentAudioBackend>());
    EXPECT_FALSE(player->IsPlaying());
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
}

// The SDL2_mixer backend on SDL's "dummy" driver: a real mixer, no speakers.
class SdlAudioTest : public vorn::test::AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        backend = AudioOutput::Open("sdl");
        // Open falls back to silent when the driver is missing, so the name is the only sign of
        // it. The skip leaves `raw` and `scene` null, and the test body does not run.
        if (backend->GetName() != "sdl") GTEST_SKIP() << "SDL's dummy audio driver is missing";
        // Taken before the move, which leaves `backend` null. It stays valid only while this
        // backend is installed.
        raw = backend.get();
        AudioOutput::Use(std::move(backend));
        scene = engine::World::CreateScene("Main");
    }
    engine::SoundPlayer* NewPlayer(const char* sound) {
        auto* p = scene->CreateObject(sound)->AddComponent<engine::SoundPlayer>();
        p->SetClip(engine::AudioClipLibrary::Load(sound));
        return p;
    }

    // A member, so the variable is set when the fixture is constructed, before SetUp opens the
    // backend. Being declared first, it is destroyed after `backend`.
    AudioDriver driver{"dummy"};
    std::unique_ptr<engine::AudioBackend> backend;
    engine::AudioBackend* raw = nullptr;
    engine::Scene* scene = nullptr;
};

TEST_F(SdlAudioTest, PlaysStopsAndMixesSeveralSounds) {
    EXPECT_EQ(&AudioOutput::Get(), raw);
    // SDL2_mixer starts with 8 channels by default, so 12 sounds at once need more to be
    // allocated.
    std::vector<engine::SoundPlayer*> players;
    // More than the channels the mixer starts with.
    for (int i = 0; i < 12; ++i) players.push_back(NewPlayer(i % 2 ? "fim_quiz" : "10vitorias"));
    for (auto* p : players) {
        // Looping keeps a sound from ending by itself and upsetting the counts below.
        p->SetLooping(true);
        p->Play();
    }
    EXPECT_EQ(raw->GetPlayingCount(), 12u);
    for (auto* p : players) EXPECT_TRUE(p->IsPlaying());

    players[0]->SetVolume(0.5f);
    engine::AudioListener::SetGlobalVolume(0.5f);
    EXPECT_FLOAT_EQ(players[0]->GetEffectiveVolume(), 0.25f);
    engine::AudioListener::SetGlobalVolume(0.f);
    EXPECT_TRUE(players[0]->IsPlaying());

    Frame(0.5);
    // Exactly half a second, though hardly any real time has passed: the position follows the
    // test's clock, not the mixer's progress.
    EXPECT_DOUBLE_EQ(players[1]->GetTime(), 0.5);
    players[0]->Stop();
    EXPECT_FALSE(players[0]->IsPlaying());
    EXPECT_EQ(raw->GetPlayingCount(), 11u);
    // Stops the voices behind the players' backs; a player must still notice.
    raw->StopAll();
    EXPECT_FALSE(players[1]->IsPlaying());
    EXPECT_TRUE(errors.empty());
}

TEST_F(SdlAudioTest, ASoundTheMixerCannotDecodeIsLoggedOnce) {
    // A header the engine accepts, samples the mixer refuses (8-bit float).
    std::string wav =
        engine::AudioClip::FromSamples("x", 8000, 1, std::vector<std::int16_t>(100))->GetData();
    // In the plain WAV layout the format tag starts at byte 20 (12 of RIFF header, 8 of chunk
    // header) and the bits per sample at byte 34. Both are little-endian, so changing the low byte
    // is enough.
    wav[20] = 3;  // float
    wav[34] = 8;  // bits per sample
    auto clip = engine::AudioClip::FromMemory("odd", wav);
    // 0 means that no voice was started. The second try fails too but must not log again.
    EXPECT_EQ(raw->Play(clip, false, 1.f), 0u);
    EXPECT_EQ(raw->Play(clip, false, 1.f), 0u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot decode sound \"odd\""), std::string::npos);
}

}  // namespace
