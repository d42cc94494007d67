#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

// Why a play of a clip is over.
enum class AnimationEndReason {
    // The playhead reached the end of a clip that plays once.
    Completed,
    // Play() on the same player stopped it before its end (another clip, or
    // this one again).
    Superseded,
    // Stop(), the state disabled, the clip removed or replaced, or the player
    // destroyed, before its end.
    Stopped,
};

// Reported once for every play that Play() started.
struct AnimationEnd {
    std::string clip;
    // The id Play() returned.
    std::uint64_t playId = 0;
    AnimationEndReason reason = AnimationEndReason::Completed;

    bool IsCompleted() const { return reason == AnimationEndReason::Completed; }
};

using AnimationEndCallback = std::function<void(const AnimationEnd&)>;

}  // namespace engine
