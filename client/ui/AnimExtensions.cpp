#include "client/ui/AnimExtensions.h"

#include <string>
#include <utility>

#include "engine/anim/AnimationPlayer.h"
#include "engine/app/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"

namespace vorn {

namespace CoreExtension {

namespace {

// The completion of a play that could not start: later, like a real end.
void EndLater(AnimEnded onEnded) {
    if (!onEnded) return;
    engine::Engine::AtEndOfFrame([onEnded = std::move(onEnded)] { onEnded(true); });
}

}  // namespace

void Anim(const engine::GameObject* object, std::string_view clipName, AnimEnded onEnded,
          float targetTime) {
    auto* player = object ? object->GetComponent<engine::AnimationPlayer>() : nullptr;
    if (!player) {
        engine::Log::Warning((object ? object->GetPath() : std::string("(null)")) +
                             ": Anim: no animation player for \"" + std::string(clipName) + "\"");
        EndLater(std::move(onEnded));
        return;
    }
    engine::AnimationState* state = player->GetState(clipName);
    if (!state) {
        engine::Log::Warning(player->GetPath() + ": Anim: no clip \"" + std::string(clipName) +
                             "\"");
        EndLater(std::move(onEnded));
        return;
    }
    state->SetTime(0.f);
    state->SetSpeed(targetTime > 0.f ? state->GetLength() / targetTime : 1.f);
    engine::AnimationEndCallback report;
    if (onEnded) {
        report = [onEnded = std::move(onEnded)](const engine::AnimationEnd& end) {
            if (end.reason != engine::AnimationEndReason::Superseded) {
                onEnded(true);
                return;
            }
            // The newer play is still being set up by its caller (a message
            // box filling its texts): the older one hears of its end later,
            // at the end of the frame, never inside the newer call.
            engine::Engine::AtEndOfFrame([onEnded] { onEnded(false); });
        };
    }
    if (player->Play(clipName, report) == 0 && report) {
        // Refused (logged by the player): still report the end.
        EndLater([report](bool) { report({}); });
    }
}

void Anim(const engine::Component* c, std::string_view clipName, AnimEnded onEnded,
          float targetTime) {
    Anim(c ? c->GetGameObject() : nullptr, clipName, std::move(onEnded), targetTime);
}

void SampleAnim(const engine::GameObject* object, std::string_view clipName, float time,
                bool stop) {
    auto* player = object ? object->GetComponent<engine::AnimationPlayer>() : nullptr;
    if (!player) return;
    if (stop) player->Stop();
    player->SampleAt(clipName, time);
}

void SampleAnim(const engine::Component* c, std::string_view clipName, float time, bool stop) {
    SampleAnim(c ? c->GetGameObject() : nullptr, clipName, time, stop);
}

}  // namespace CoreExtension

}  // namespace vorn
