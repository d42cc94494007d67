#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vorn {

// Global: named stopwatches for timing log lines. They read the engine's
// steady clock, so tests on a virtual clock get exact figures.
class GlobalWatches {
  public:
    // Starts (or restarts) the stopwatch `key`.
    static void StartWatch(std::string_view key);
    // When `key` runs: logs ">> watch <key>(<ms>) <printExtra>", the
    // milliseconds with four decimals, and starts it again from 0.
    // Unknown keys do nothing.
    static void StopWatch(std::string_view key, std::string_view printExtra = "");

    // Back to the start state: no stopwatches.
    static void Reset();
};

}  // namespace vorn
