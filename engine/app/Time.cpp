/*
 * Answers time questions by forwarding to the clock the Engine holds at the moment of the call.
 * Nothing is cached here, so a swapped clock shows at once, and a time scale is set on the current
 * clock without being carried over to the next.
 */
#include "engine/app/Time.h"

#include "engine/app/Clock.h"
#include "engine/app/Engine.h"

namespace engine {

float Time::GetDeltaTime() {
    return Engine::GetClock().GetDeltaTime();
}
float Time::GetUnscaledDeltaTime() {
    return Engine::GetClock().GetUnscaledDeltaTime();
}
double Time::GetTime() {
    return Engine::GetClock().GetTime();
}
double Time::GetUnscaledTime() {
    return Engine::GetClock().GetUnscaledTime();
}
std::int64_t Time::GetFrameCount() {
    return Engine::GetClock().GetFrameCount();
}
float Time::GetTimeScale() {
    return Engine::GetClock().GetTimeScale();
}
void Time::SetTimeScale(float scale) {
    Engine::GetClock().SetTimeScale(scale);
}
double Time::GetRealtimeSinceStartup() {
    return Engine::GetClock().GetRealtimeSinceStartup();
}
std::int64_t Time::GetUtcMilliseconds() {
    return Engine::GetClock().GetUtcMilliseconds();
}

}  // namespace engine
