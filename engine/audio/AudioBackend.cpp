/*
 * Holds the voice numbering, clock and clip position arithmetic that backends share.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"

namespace engine {

namespace {

// Starts at 1 because 0 means no voice.
AudioVoiceId nextVoiceId = 1;

}  // namespace

AudioVoiceId AudioBackend::NewVoiceId() {
    return nextVoiceId++;
}

double AudioBackend::Now() {
    return Loop::GetClock().GetUnscaledTime();
}

double AudioBackend::ClipTime(double elapsed, double length, bool loop) {
    if (elapsed <= 0.0 || length <= 0.0) return 0.0;
    // For a 2 second clip, 5 seconds elapsed gives 1 when looping and 2 otherwise.
    return loop ? std::fmod(elapsed, length) : std::min(elapsed, length);
}

}  // namespace engine
