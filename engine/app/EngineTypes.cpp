#include "engine/app/EngineTypes.h"

#include "engine/anim/AnimatedProperty.h"
#include "engine/app/EngineComponents.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/ui/UiAnimatedProperties.h"
#include "engine/ui/UiComponents.h"

namespace engine {

void AddEngineTypes() {
    ComponentRegistry::AddBuiltIns(&RegisterUiComponents);
    ComponentRegistry::AddBuiltIns(&RegisterEngineComponents);
    AnimatedProperties::AddBuiltIns(&RegisterUiAnimatedProperties);
}

}  // namespace engine

// At start-up, before any scene is read. The name is the anchor that
// engine/CMakeLists.txt asks the linker to keep.
extern "C" {
extern const bool vorn_engine_types_added;
const bool vorn_engine_types_added = (engine::AddEngineTypes(), true);
}
