/*
 * Connects the animation and sound players to scene files. Each registration gives the registry a
 * type name, a function that adds the component to an object, a loader that applies the scene's
 * fields, and the methods that can be called by name. The loaders go through the components'
 * public setters and report a bad asset name against the field that holds it.
 */
#include "engine/app/EngineComponents.h"

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneFields.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/SoundPlayer.h"

namespace engine {

namespace {

// "clips": clip asset names, the first the default; "playAutomatically";
// "updateMode" (Scaled, Unscaled, Manual).
void LoadAnimationPlayer(Component& component, const SceneFields& fields) {
    // Valid only for the type this loader is registered with below, whose factory adds an
    // AnimationPlayer.
    auto& player = static_cast<AnimationPlayer&>(component);
    for (const std::string& name : fields.GetStringList("clips")) {
        std::string error;
        auto clip = AnimationClipLibrary::TryLoad(name, &error);
        // The clip is used right after, so Fail must not return here.
        if (!clip) fields.Fail("clips", "animation clip \"" + name + "\": " + error);
        player.AddClip(std::move(clip));
    }
    // The player's current value is the default, so a field left out changes nothing.
    player.SetPlayAutomatically(fields.GetBool("playAutomatically", player.IsPlayAutomatically()));
    player.SetUpdateMode(fields.GetEnum("updateMode", player.GetUpdateMode(),
                                        {{"Scaled", AnimationUpdateMode::Scaled},
                                         {"Unscaled", AnimationUpdateMode::Unscaled},
                                         {"Manual", AnimationUpdateMode::Manual}}));
}

// "clip" (a sound name), "loop", "volume", "playOnAwake".
void LoadSoundPlayer(Component& component, const SceneFields& fields) {
    auto& player = static_cast<SoundPlayer&>(component);
    // Without the field the player keeps the clip it has, if there is one.
    if (fields.Has("clip")) {
        std::string name = fields.GetString("clip");
        std::string error;
        auto clip = AudioClipLibrary::TryLoad(name, &error);
        if (!clip) fields.Fail("clip", "sound \"" + name + "\": " + error);
        player.SetClip(std::move(clip));
    }
    player.SetLooping(fields.GetBool("loop", player.IsLooping()));
    player.SetVolume(fields.GetFloat("volume", player.GetVolume()));
    player.SetPlayOnAwake(fields.GetBool("playOnAwake", player.IsPlayOnAwake()));
}

}  // namespace

void RegisterEngineComponents() {
    // Play takes its text from the call's argument, which a lambda unpacks here; the sound
    // player's methods are handed over as plain member pointers.
    ComponentRegistry::RegisterType(
        std::string(AnimationPlayer::kTypeName),
        [](GameObject& object) -> Component* { return object.AddComponent<AnimationPlayer>(); },
        &LoadAnimationPlayer)
        .Method("Play", ComponentMethod{MethodArgKind::Text, false,
                                        [](Component& c, const MethodArg& arg) {
                                            static_cast<AnimationPlayer&>(c).Play(arg.GetText());
                                        }})
        .Method("Stop",
                ComponentMethod{MethodArgKind::None, false, [](Component& c, const MethodArg&) {
                                    static_cast<AnimationPlayer&>(c).Stop();
                                }});
    ComponentRegistry::RegisterType(
        std::string(SoundPlayer::kTypeName),
        [](GameObject& object) -> Component* { return object.AddComponent<SoundPlayer>(); },
        &LoadSoundPlayer)
        .Method("Play", &SoundPlayer::Play)
        .Method("Stop", &SoundPlayer::Stop);
}

}  // namespace engine
