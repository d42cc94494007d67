/*
 * Drives SoundPlayer components on the silent backend and checks when sounds start, restart, loop
 * and end. Time moves only through Frame, so positions can be compared exactly. Volume is checked
 * as the product of the player's own and the listener's global volume. The last test covers the
 * clip library, which looks up sound files by name.
 */
#include <gtest/gtest.h>

#include "engine/audio/SoundPlayer.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/engine/audio/AudioTestBase.h"

namespace {

using engine::AudioListener;
using engine::AudioOutput;
using engine::SoundPlayer;

class SoundPlayerTest : public vorn::test::AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        scene = engine::World::CreateScene("Main");
        object = scene->CreateObject("Speaker");
    }
    // Every player goes on the same object, so switching `object` off affects all of them. A null
    // clip is allowed and gives a player with nothing to play.
    SoundPlayer* NewPlayer(std::shared_ptr<const engine::AudioClip> clip) {
        auto* p = object->AddComponent<SoundPlayer>();
        p->SetClip(std::move(clip));
        return p;
    }

    engine::Scene* scene = nullptr;
    engine::GameObject* object = nullptr;
};

TEST_F(SoundPlayerTest, ASoundPlaysForItsLengthOnTheUnscaledClock) {
    auto* player = NewPlayer(Tone("beep", 0.5));
    EXPECT_FALSE(player->IsPlaying());
    player->Play();
    EXPECT_EQ(AudioOutput::Get().GetName(), "silent");
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.0);
    // Sounds do not slow down with the game.
    engine::Time::SetTimeScale(0.f);
    Frame(0.25);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.25);
    // The steps add up to 0.25 + 0.125 + 0.0625 + 0.0625 = 0.5. All are exact in binary, so the
    // sound is still on at 0.4375 and over at precisely 0.5.
    Frame(0.125);
    Frame(0.0625);
    EXPECT_TRUE(player->IsPlaying());
    Frame(0.0625);
    EXPECT_FALSE(player->IsPlaying());
    // A sound that has ended reads as position 0, not as its length.
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.0);
    EXPECT_EQ(AudioOutput::Get().GetPlayingCount(), 0u);
}

TEST_F(SoundPlayerTest, PlayRestartsALoopGoesOnAndStopEndsIt) {
    auto* player = NewPlayer(Tone("beep", 0.5));
    player->Play();
    Frame(0.375);
    player->Play();  // cut off and started again
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.0);
    Frame(0.375);
    // Without the restart the sound would have reached 0.75 and ended at 0.5; now it is at 0.375.
    EXPECT_TRUE(player->IsPlaying());
    // Playing again replaces the player's sound, so it does not add a second one.
    EXPECT_EQ(AudioOutput::Get().GetPlayingCount(), 1u);

    player->SetLooping(true);
    player->Play();
    Frame(1.25);
    EXPECT_TRUE(player->IsPlaying());
    // 1.25 seconds is two full rounds of 0.5 plus 0.25.
    EXPECT_DOUBLE_EQ(player->GetTime(), 0.25);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    // Stopping twice does nothing more.
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(SoundPlayerTest, AtGlobalVolumeZeroSoundsStillPlayAndEndButAreNotHeard) {
    auto* player = NewPlayer(Tone("beep", 0.5));
    player->SetVolume(0.8f);
    AudioListener::SetGlobalVolume(0.f);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_FLOAT_EQ(player->GetEffectiveVolume(), 0.f);
    Frame(0.25);
    // Back on while it plays: heard at once.
    AudioListener::SetGlobalVolume(1.f);
    // 0.8 * 1. The player kept its own volume while the global one was 0.
    EXPECT_FLOAT_EQ(player->GetEffectiveVolume(), 0.8f);
    AudioListener::SetGlobalVolume(0.f);
    // Reaches 0.5 seconds in all, the clip's length, so the sound ends on time although it is
    // muted.
    Frame(0.25);
    EXPECT_FALSE(player->IsPlaying());

    struct Case {
        float set;
        float global;
    };
    // Values outside 0 to 1 are clamped. The last case must stay last, because the check after the
    // loop needs the global volume left at 0.5.
    for (const Case& c : {Case{2.f, 1.f}, Case{-1.f, 0.f}, Case{0.5f, 0.5f}}) {
        AudioListener::SetGlobalVolume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::GetGlobalVolume(), c.global);
    }
    // Opened later, the backend starts at the global volume.
    AudioOutput::Reset();
    player->Play();
    // 0.8 * 0.5 = 0.4, on a backend that Play has only just opened.
    EXPECT_FLOAT_EQ(player->GetEffectiveVolume(), 0.4f);
}

TEST_F(SoundPlayerTest, VolumeIsClampedAndAppliesToTheSoundPlaying) {
    auto* player = NewPlayer(Tone("beep", 1.0));
    player->Play();
    struct Case {
        float set;
        float volume;
    };
    for (const Case& c : {Case{0.3f, 0.3f}, Case{1.5f, 1.f}, Case{-0.2f, 0.f}}) {
        player->SetVolume(c.set);
        EXPECT_FLOAT_EQ(player->GetVolume(), c.volume);
        // The global volume is 1 here, so the effective volume equals the player's own, and it
        // changes without a new Play.
        EXPECT_FLOAT_EQ(player->GetEffectiveVolume(), c.volume);
    }
}

TEST_F(SoundPlayerTest, SeveralPlayersPlayAtOnceAndEndOnTheirOwn) {
    auto* a = NewPlayer(Tone("short", 0.25));
    auto* b = NewPlayer(Tone("long", 1.0));
    auto* c = NewPlayer(Tone("loop", 0.1));
    c->SetLooping(true);
    for (auto* p : {a, b, c}) p->Play();
    EXPECT_EQ(AudioOutput::Get().GetPlayingCount(), 3u);
    // Past the 0.25 seconds of the short clip. The loop has gone round several times and the long
    // clip is halfway.
    Frame(0.5);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_EQ(AudioOutput::Get().GetPlayingCount(), 2u);
    Frame(0.5);
    // The long clip has now reached its full second, so just the loop remains.
    EXPECT_EQ(AudioOutput::Get().GetPlayingCount(), 1u);
    // One clip on two players: two sounds.
    a->SetClip(b->GetClip());
    a->Play();
    b->Play();
    // The loop is still on, and the shared clip counts once for each player.
    EXPECT_EQ(AudioOutput::Get().GetPlayingCount(), 3u);
}

TEST_F(SoundPlayerTest, DisablingDestroyingOrChangingTheClipStopsTheSound) {
    auto* player = NewPlayer(Tone("beep", 1.0));
    player->Play();
    player->SetEnabled(false);
    EXPECT_FALSE(player->IsPlaying());
    // Enabling does not resume the sound, as this player is not set to play on awake.
    player->SetEnabled(true);
    EXPECT_FALSE(player->IsPlaying());

    player->Play();
    object->SetActive(false);
    EXPECT_FALSE(player->IsPlaying());
    // Play is refused on an inactive object, so it must be active again before the next step.
    object->SetActive(true);

    player->Play();
    player->SetClip(player->GetClip());  // the same clip: goes on
    EXPECT_TRUE(player->IsPlaying());
    player->SetClip(Tone("other", 1.0));
    EXPECT_FALSE(player->IsPlaying());

    player->Play();
    engine::Object::DestroyImmediate(player);
    // Asks the backend, because `player` points to a destroyed component by now.
    EXPECT_EQ(AudioOutput::Get().GetPlayingCount(), 0u);
}

TEST_F(SoundPlayerTest, PlayOnAwakeStartsTheClipEachTimeThePlayerIsEnabled) {
    // Inactive first, so that the flag can be set before the player is enabled for the first time.
    object->SetActive(false);
    auto* player = NewPlayer(Tone("beep", 0.5));
    player->SetPlayOnAwake(true);
    EXPECT_FALSE(player->IsPlaying());
    object->SetActive(true);
    EXPECT_TRUE(player->IsPlaying());
    // Runs past the 0.5-second clip, so the sound found after the next enable must be a new one.
    Frame(1.0);
    EXPECT_FALSE(player->IsPlaying());
    player->SetEnabled(false);
    player->SetEnabled(true);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(SoundPlayerTest, PlayingWithoutAClipOrWhileInactiveIsLoggedAndIgnored) {
    auto* player = NewPlayer(nullptr);
    player->Play();
    // The warning leads with the object's and the component's name, to show which player it was.
    EXPECT_TRUE(AnyContains(warnings, "Speaker.SoundPlayer: Play without a clip"));
    player->SetClip(Tone("beep", 0.5));
    object->SetActive(false);
    player->Play();
    EXPECT_TRUE(AnyContains(warnings, "cannot play \"beep\" while disabled or inactive"));
    EXPECT_FALSE(player->IsPlaying());
    // Nothing played: no backend was needed.
    EXPECT_EQ(AudioOutput::GetIfOpen(), nullptr);
}

TEST_F(SoundPlayerTest, TheLibraryFindsSoundsByNameAndSaysWhatIsMissing) {
    auto click = engine::AudioClipLibrary::Load("click");
    EXPECT_EQ(click->GetName(), "click");
    // The same pointer: a second load returns the clip already held and does not read the file
    // again.
    EXPECT_EQ(engine::AudioClipLibrary::Load("click"), click);

    engine::AudioClipLibrary::SetFolder(tempDir);
    auto tone = Tone("made", 0.2);
    // A clip made from samples holds a complete WAV file, so its data can be written out and
    // loaded.
    std::string wav = tone->GetData();
    // Not valid Ogg, so the load below would fail if this file were chosen over the .wav.
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(tempDir + "/ding.ogg", "not really ogg").ok);
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(tempDir + "/ding.wav", wav).ok);
    // .wav first.
    EXPECT_DOUBLE_EQ(engine::AudioClipLibrary::Load("ding")->GetLength(), 0.2);

    std::string error;
    EXPECT_EQ(engine::AudioClipLibrary::TryLoad("nope", &error), nullptr);
    EXPECT_EQ(error, "sound \"nope\": no nope.wav or nope.ogg in " + tempDir);
    // A path upwards, an absolute path, an empty name and a backslash. They are refused as names,
    // with a different message from a sound that is merely missing.
    for (const char* bad : {"../click", "/etc/x", "", "a\\b"}) {
        EXPECT_EQ(engine::AudioClipLibrary::TryLoad(bad, &error), nullptr);
        EXPECT_NE(error.find("not a valid sound name"), std::string::npos) << bad;
    }
    // Has the right first four bytes but ends before "WAVE".
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(tempDir + "/broken.wav", "RIFF").ok);
    EXPECT_EQ(engine::AudioClipLibrary::TryLoad("broken", &error), nullptr);
    EXPECT_EQ(error, tempDir + "/broken.wav: not a RIFF WAVE file");
}

}  // namespace
