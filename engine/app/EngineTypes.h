#pragma once

namespace engine {

// Adds the built-in sets of the modules above the registries (the UI, the
// animation player, the sound player) to ComponentRegistry and
// AnimatedProperties, which register them on first use. Runs at program
// start-up (a static initializer, kept in every program by a link option of
// vorn_engine) and again in ResetAll(); more calls do nothing.
void AddEngineTypes();

}  // namespace engine
