/*
 * Reads the standard steady clock as fractional seconds and the system clock as whole
 * milliseconds, cutting off any smaller part.
 */
#include "engine/loop/RealClock.h"

#include <chrono>

namespace engine {

RealClock::RealClock() {
    Restart();
}

double RealClock::GetSteadySeconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t RealClock::GetUtcMilliseconds() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
