// The sound effect pool: players in turn, the clip table, volumes and their
// stored values, on the silent audio backend.

#include "client/app/ClientReset.h"
#include "client/core/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/core/Global.h"
#include "client/ui/ButtonUI.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneFields.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/input/PointerEventData.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/engine/audio/AudioTestBase.h"

using namespace vorn;

namespace {

using engine::SoundPlayer;

// Tests the effect pool on a silent output. Global::Sound looks a name up in the clip table, moves
// a running counter on by one and plays on the player given by the counter modulo 3. The tests
// read the pool as a short string such as "-ab", one place per player with a dash for an idle one.
// The table, the counter and the volumes are static, so the client is reset around each test. A
// manager fills the table when it wakes, so the clips have to be in place before that.
class AudioManagerTest : public vorn::test::AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        ResetClient();
        scene = engine::World::CreateScene("Main");
    }
    void TearDown() override {
        ResetClient();
        AudioTest::TearDown();
    }

    // A manager woken with `clips` instead of the app's sounds.
    AudioManager* MakeManager(std::vector<std::shared_ptr<const engine::AudioClip>> clips) {
        engine::GameObject* object = scene->CreateObject("Audio");
        // On an active object the manager would wake inside AddComponent and take the app's own
        // sounds before soundsA is set.
        object->SetActive(false);
        auto* manager = object->AddComponent<AudioManager>();
        manager->soundsA = std::move(clips);
        object->SetActive(true);
        return manager;
    }
    // Four long effects "a" to "d".
    AudioManager* MakeToneManager() {
        // The clips outlast the half second that a test plays them for, so an effect disappears
        // from the pool only when another one replaces it.
        return MakeManager({Tone("a", 2), Tone("b", 2), Tone("c", 2), Tone("d", 2)});
    }
    static std::string PlayingOn(const AudioManager& manager, int index) {
        const SoundPlayer* player = manager.fxSource[static_cast<std::size_t>(index)].Get();
        // The clip is read only from a player that exists and is playing; an empty slot and a
        // stopped player both give a dash.
        if (!player || !player->IsPlaying()) return "-";
        return player->GetClip()->GetName();
    }
    static std::string Pool(const AudioManager& manager) {
        return PlayingOn(manager, 0) + PlayingOn(manager, 1) + PlayingOn(manager, 2);
    }

    engine::Scene* scene = nullptr;
};

TEST_F(AudioManagerTest, WakesWithTheAppsSoundsAndItsPlayers) {
    engine::GameObject* object = scene->CreateObject("Audio");
    // The object is active, so the manager wakes here with no clips given and falls back to the
    // app's list.
    auto* manager = object->AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::instance(), manager);
    for (const std::string& name : AudioManager::kSoundNames) {
        SCOPED_TRACE(name);
        ASSERT_EQ(AudioManager::sounds().count(name), 1u);
        EXPECT_EQ(AudioManager::sounds().at(name)->GetName(), name);
    }
    // Each listed name was found above, so equal sizes mean that the table holds nothing else.
    EXPECT_EQ(AudioManager::sounds().size(), AudioManager::kSoundNames.size());
    EXPECT_TRUE(warnings.empty());

    // One player is for the music and the rest are the effect pool.
    ASSERT_EQ(object->GetComponents<SoundPlayer>().size(), 1u + AudioManager::numFxSources);
    ASSERT_TRUE(manager->musicSource);
    EXPECT_TRUE(manager->musicSource->IsLooping());
    EXPECT_FALSE(manager->musicSource->IsPlayOnAwake());
    EXPECT_FALSE(manager->musicSource->IsPlaying());
    for (const auto& fx : manager->fxSource) {
        ASSERT_TRUE(fx);
        EXPECT_FALSE(fx->IsLooping());
        EXPECT_FALSE(fx->IsPlayOnAwake());
    }
    // A second reset makes no second set of players.
    manager->ResetConfigsAudio();
    EXPECT_EQ(object->GetComponents<SoundPlayer>().size(), 1u + AudioManager::numFxSources);
}

TEST_F(AudioManagerTest, EffectsTakeThePlayersInTurnAndTheFourthCutsOffTheFirst) {
    const AudioManager& manager = *MakeToneManager();
    struct Step {
        const char* sound;
        int indice;
        const char* pool;  // what players 0, 1 and 2 play afterwards
    };
    // The counter starts at 0 and is 1 for the first effect, so "a" lands on player 1 and not on
    // player 0. "c" wraps round to player 0 (3 % 3), and "d" takes player 1 again (4 % 3), where
    // "a" is still playing.
    const Step steps[] = {
        {"a", 1, "-a-"},
        {"b", 2, "-ab"},
        {"c", 3, "cab"},
        {"d", 4, "cdb"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sound);
        Global::Sound(step.sound);
        EXPECT_EQ(AudioManager::indice(), step.indice);
        EXPECT_EQ(Pool(manager), step.pool);
    }
    // Four effects were started, but "a" gave up its player to "d", so three are left.
    EXPECT_EQ(engine::AudioOutput::Get().GetPlayingCount(), 3u);
    // Player 1 has to start "d" from the beginning and not carry on from where "a" was.
    EXPECT_DOUBLE_EQ(manager.fxSource[1]->GetTime(), 0.0);
    Frame(0.5);
    EXPECT_EQ(Pool(manager), "cdb");
    EXPECT_DOUBLE_EQ(manager.fxSource[1]->GetTime(), 0.5);
}

TEST_F(AudioManagerTest, AMissingNameLogsAndChangesNothing) {
    const AudioManager& manager = *MakeToneManager();
    Global::Sound("a");
    infos.clear();
    Global::Sound("nope");
    // Names are case-sensitive, so "A" is missing although "a" exists.
    Global::Sound("A");
    EXPECT_EQ(infos, (std::vector<std::string>{"Sound not found!", "Sound not found!"}));
    // A miss does not use up a turn: the counter stays at 1, and the next effect would take player
    // 2.
    EXPECT_EQ(AudioManager::indice(), 1);
    EXPECT_EQ(Pool(manager), "-a-");
}

TEST_F(AudioManagerTest, WithoutAManagerNothingIsFound) {
    Global::Sound("click");
    EXPECT_EQ(infos, std::vector<std::string>{"Sound not found!"});
    EXPECT_EQ(AudioManager::indice(), 0);
    // Nor after it is gone.
    AudioManager* manager = MakeToneManager();
    // Destroying the manager must also make its clips unreachable; otherwise "a" would still be
    // found below.
    engine::Object::DestroyImmediate(manager->GetGameObject());
    EXPECT_EQ(AudioManager::instance(), nullptr);
    Global::Sound("a");
    EXPECT_EQ(AudioManager::indice(), 0);
}

TEST_F(AudioManagerTest, EffectVolumeIsTheFactorTimesTheVolume) {
    const AudioManager& manager = *MakeManager({Tone("plim", 1), Tone("plim2", 1)});
    struct Case {
        float volFx;
        const char* sound;
        float volume;
        float expected;
    };
    // The player's volume is the product, limited to 1: 0.5 x 0.3 gives 0.15, while 1 x 2 gives 1
    // and not 2. A product of 0 still plays and takes its turn.
    const Case cases[] = {
        {1.f, "plim", 0.3f, 0.3f}, {0.5f, "plim", 0.3f, 0.15f}, {0.5f, "plim2", 0.7f, 0.35f},
        {0.f, "plim", 1.f, 0.f},   {1.f, "plim", 2.f, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.volFx << " x " << c.volume);
        AudioManager::SetFxVolume(c.volFx);
        Global::Sound(c.sound, c.volume);
        // The counter has already moved on to the effect just played, so modulo 3 it gives that
        // effect's player: 2 after the fifth case.
        const SoundPlayer& player = *manager.fxSource[AudioManager::indice() % 3].Get();
        EXPECT_EQ(player.GetClip()->GetName(), c.sound);
        EXPECT_FLOAT_EQ(player.GetVolume(), c.expected);
        EXPECT_TRUE(player.IsPlaying());
    }
    // The sound switch mutes, yet effects go on playing.
    engine::AudioListener::SetGlobalVolume(0.f);
    // With the factor at 1 and a volume of 0.3, an effective volume of 0 can come only from the
    // listener.
    AudioManager::SetFxVolume(1.f);
    Global::Sound("plim", 0.3f);
    const SoundPlayer& player = *manager.fxSource[AudioManager::indice() % 3].Get();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FLOAT_EQ(player.GetEffectiveVolume(), 0.f);
}

TEST_F(AudioManagerTest, StoredVolumesAreUsedAfterARestart) {
    AudioManager* manager = MakeToneManager();
    EXPECT_FLOAT_EQ(AudioManager::volMusic(), 1.f);
    EXPECT_FLOAT_EQ(AudioManager::volFx(), 1.f);
    AudioManager::SetMusicVolume(0.25f);
    AudioManager::SetFxVolume(0.5f);
    EXPECT_FLOAT_EQ(manager->musicSource->GetVolume(), 0.25f);
    // On disk at once, not at the end of the frame.
    EXPECT_FALSE(engine::Prefs::HasUnsavedChanges());

    // A new process: memory cleared, the preferences read again from the file.
    engine::Object::DestroyImmediate(manager->GetGameObject());
    AudioManager::Reset();
    engine::Prefs::Reset();
    // The stored value is not read on demand: the volume stays at its default of 1 until a manager
    // wakes.
    EXPECT_FLOAT_EQ(AudioManager::volFx(), 1.f);
    manager = MakeToneManager();
    EXPECT_FLOAT_EQ(AudioManager::volMusic(), 0.25f);
    EXPECT_FLOAT_EQ(AudioManager::volFx(), 0.5f);
    EXPECT_FLOAT_EQ(manager->musicSource->GetVolume(), 0.25f);
    Global::Sound("a", 0.5f);
    // The stored factor 0.5 times 0.5 gives 0.25. The effect is on player 1 because the reset also
    // put the counter back to 0.
    EXPECT_FLOAT_EQ(manager->fxSource[1]->GetVolume(), 0.25f);
}

TEST_F(AudioManagerTest, TheSceneNamesTheClips) {
    // Wraps a piece of JSON as the fields of a component, so a test can load a manager without a
    // scene file.
    auto fieldsOf = [](const char* text) {
        return engine::SceneFields(
            std::make_shared<const nlohmann::json>(nlohmann::json::parse(text)), "main.json",
            "AudioManager");
    };
    engine::GameObject* object = scene->CreateObject("Audio");
    object->SetActive(false);
    auto* manager = object->AddComponent<AudioManager>();
    // Has to run before the object is activated, since waking builds the table from the clips
    // loaded here.
    manager->LoadFields(fieldsOf(R"({"soundsA": ["plim", "click"]})"));
    object->SetActive(true);
    EXPECT_EQ(AudioManager::sounds().size(), 2u);
    EXPECT_EQ(AudioManager::sounds().count("plim"), 1u);
    EXPECT_EQ(AudioManager::sounds().count("click"), 1u);

    // An empty list is a scene without sounds, not the default list.
    engine::GameObject* other = scene->CreateObject("Other");
    other->SetActive(false);
    auto* silent = other->AddComponent<AudioManager>();
    silent->LoadFields(fieldsOf(R"({"soundsA": []})"));
    // The first manager still exists, so the table is empty only if waking this one replaces the
    // contents and does not add to them.
    other->SetActive(true);
    EXPECT_TRUE(AudioManager::sounds().empty());

    // An unknown clip name fails while the scene loads and is not left to be missed when the sound
    // is played.
    EXPECT_THROW(silent->LoadFields(fieldsOf(R"({"soundsA": ["no_such_sound"]})")),
                 engine::SceneError);
}

TEST_F(AudioManagerTest, DuplicateClipNamesKeepTheFirst) {
    auto first = Tone("a", 1);
    // The null entry is passed over and the second "a" is not taken, with one error logged for the
    // whole list.
    MakeManager({first, nullptr, Tone("a", 2)});
    ASSERT_EQ(AudioManager::sounds().size(), 1u);
    // Compares the pointers, because both clips have the same name and a check of the name could
    // not tell them apart.
    EXPECT_EQ(AudioManager::sounds().at("a"), first);
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace

// A button plays its own effect on an accepted tap, none when it has none
// (buttons whose screen plays the effect itself), and nothing on a refused
// tap.
TEST_F(AudioManagerTest, AButtonPlaysItsOwnEffectOrNone) {
    MakeManager({Tone("click", 2), Tone("item", 2)});
    struct Case {
        const char* what;
        // Null leaves the button's own value untouched, whereas the last row sets a value that
        // means no effect.
        const char* sound;  // null: the button's default
        const char* played;
    };
    const Case cases[] = {
        {"default", nullptr, "click"},
        {"chosen", "item", "item"},
        {"none", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::GameObject* object = scene->CreateObject(c.what);
        auto* button = object->AddComponent<ButtonUI>();
        if (c.sound) button->sound = c.sound;
        int clicks = 0;
        button->SetClick([&clicks] { ++clicks; });
        // The tap lock is shared by all buttons, so the one set by the previous case would refuse
        // this button's first tap.
        ButtonUI::SetTimeToUnlockBts(0);
        const int before = AudioManager::indice();
        engine::PointerEventData tap(0);
        button->OnPointerDown(tap);
        button->OnPointerUp(tap);
        EXPECT_EQ(clicks, 1);
        const bool expectSound = c.played[0] != '\0';
        // The counter moves only when an effect is really played, so its difference shows whether
        // the tap made a sound.
        EXPECT_EQ(AudioManager::indice() - before, expectSound ? 1 : 0);
        if (expectSound) {
            EXPECT_EQ(PlayingOn(*AudioManager::instance(), AudioManager::indice() % 3), c.played);
        }
        // A second tap within the lock is refused and plays nothing.
        button->OnPointerDown(tap);
        button->OnPointerUp(tap);
        EXPECT_EQ(clicks, 1);
        // Still compared with the count from before the first tap, so a sound from the refused tap
        // would make the difference one too many.
        EXPECT_EQ(AudioManager::indice() - before, expectSound ? 1 : 0);
    }
}
