#pragma once

namespace engine {

// Every engine single instance back to its start state, as in a new process:
// scenes, frame loop, clocks, settings, preferences, assets and caches,
// transports, audio. For tests and tools that run the engine more than once.
void ResetAll();

}  // namespace engine
