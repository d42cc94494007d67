#pragma once

namespace engine {

// Registers the engine's components that live outside the UI folder (the
// animation player and the sound player) with ComponentRegistry, with the
// scene fields and methods they take. Added to the registry's built-in sets
// at engine start-up (EngineTypes.h); the registry calls it on first use.
void RegisterEngineComponents();

}  // namespace engine
