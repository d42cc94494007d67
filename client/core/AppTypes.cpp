/*
 * Runs the screens' type registration, then adds AudioManager to the engine's component registry.
 */
#include "client/core/AppTypes.h"

#include "client/ui/AudioManager.h"
#include "client/ui/ScreenUI.h"
#include "engine/assets/ComponentRegistry.h"

void RegisterAppTypes() {
    ScreenUI::RegisterTypes();
    engine::ComponentRegistry::Register<AudioManager>();
}
