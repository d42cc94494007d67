#include "client/core/GlobalWatches.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/app/Engine.h"
#include "engine/loop/Clock.h"
#include "engine/platform/Log.h"

namespace vorn {

namespace {

// The running stopwatches: the steady second each one started at.
std::map<std::string, double, std::less<>> watchs;

double Now() {
    return engine::Engine::GetClock().GetSteadySeconds();
}

// Milliseconds with four decimals from a count of 100 ns ticks: the count
// written with at least five digits and a point before the last four.
std::string TicksAsMilliseconds(std::int64_t ticks) {
    std::string digits = std::to_string(ticks);
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    digits.insert(digits.size() - 4, 1, '.');
    return digits;
}

}  // namespace

void GlobalWatches::StartWatch(std::string_view key) {
    auto it = watchs.find(key);
    if (it == watchs.end()) {
        watchs.emplace(std::string(key), Now());
    } else {
        it->second = Now();
    }
}

void GlobalWatches::StopWatch(std::string_view key, std::string_view printExtra) {
    auto it = watchs.find(key);
    if (it == watchs.end()) return;
    const double now = Now();
    const double elapsed = now - it->second;
    const auto ticks = static_cast<std::int64_t>(std::llround(std::max(elapsed, 0.0) * 1e7));
    std::string line = ">> watch ";
    line.append(key);
    line += '(';
    line += TicksAsMilliseconds(ticks);
    line += ") ";
    line.append(printExtra);
    engine::Log::Info(line);
    it->second = now;
}

void GlobalWatches::Reset() {
    watchs.clear();
}

}  // namespace vorn
