/*
 * Passes the registries pointers to the register functions without calling them here, so running
 * it during static initialization does not itself build the type tables.
 */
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
