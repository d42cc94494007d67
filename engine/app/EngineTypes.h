#pragma once

namespace engine {

// Adds the built-in sets of the modules above the registries (the UI, the
// animation player, the sound player) to ComponentRegistry and
// AnimatedProperties, which register them on first use. Runs at start-up in
// every program that has the frame loop (a static initializer of Engine.cpp)
// and again in ResetAll(); more calls do nothing. A program that reads
// scenes without either calls it first.
void AddEngineTypes();

}  // namespace engine
