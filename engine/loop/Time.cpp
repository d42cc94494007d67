/*
 * Forwards each call to the clock that Loop holds at that moment; nothing is cached, so after
 * Loop::SetClock() the next call already reads the new clock.
 */
#include "engine/loop/Time.h"

#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"

namespace engine {

float Time::GetDeltaTime() {
    return Loop::GetClock().GetDeltaTime();
}
float Time::GetUnscaledDeltaTime() {
    return Loop::GetClock().GetUnscaledDeltaTime();
}
double Time::GetTime() {
    return Loop::GetClock().GetTime();
}
double Time::GetUnscaledTime() {
    return Loop::GetClock().GetUnscaledTime();
}
std::int64_t Time::GetFrameCount() {
    return Loop::GetClock().GetFrameCount();
}
float Time::GetTimeScale() {
    return Loop::GetClock().GetTimeScale();
}
void Time::SetTimeScale(float scale) {
    Loop::GetClock().SetTimeScale(scale);
}
// Unlike the frame values, this is read anew, so two calls in one frame can differ.
double Time::GetRealtimeSinceStartup() {
    return Loop::GetClock().GetRealtimeSinceStartup();
}
std::int64_t Time::GetUtcMilliseconds() {
    return Loop::GetClock().GetUtcMilliseconds();
}

}  // namespace engine
