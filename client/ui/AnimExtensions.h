#pragma once

#include <functional>
#include <string_view>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace vorn {

// Playing and posing named clips on an object's AnimationPlayer.
namespace CoreExtension {

// Called once when a play started by Anim is over: `ended` is false when
// another play on the same player superseded it (told at the end of that
// frame, not inside the newer call), true otherwise (the clip
// reached its end, was stopped, or could not play at all).
using AnimEnded = std::function<void(bool ended)>;

// Plays `clipName` from time 0 on the object's player, at speed 1, or
// stretched to last `targetTime` seconds when that is above 0. Without a
// player or without that clip nothing plays (a warning is logged) and
// `onEnded(true)` still runs, at the end of the frame, so that what waits for
// the clip is never stranded.
void Anim(const engine::GameObject* object, std::string_view clipName, AnimEnded onEnded = {},
          float targetTime = 0.f);
void Anim(const engine::Component* c, std::string_view clipName, AnimEnded onEnded = {},
          float targetTime = 0.f);

// Poses the object as `clipName` would at `time` seconds, without playing;
// with `stop`, whatever the player plays is stopped first. Nothing without a
// player.
void SampleAnim(const engine::GameObject* object, std::string_view clipName, float time, bool stop);
void SampleAnim(const engine::Component* c, std::string_view clipName, float time, bool stop);

}  // namespace CoreExtension

}  // namespace vorn
