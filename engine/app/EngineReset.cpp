#include "engine/app/EngineReset.h"

#include "engine/anim/AnimatedProperty.h"
#include "engine/anim/AnimationClipLibrary.h"
#include "engine/app/Engine.h"
#include "engine/app/EngineTypes.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneLoader.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioOutput.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebSocket.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/World.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/InputField.h"
#include "engine/window/Video.h"

namespace engine {

void ResetAll() {
    // The video first (it draws the objects), then the objects: their
    // components may still refer to the services below.
    Video::Reset();
    World::Reset();
    Engine::Reset();
    SceneLoader::Reset();
    SceneCheck::Reset();
    ComponentRegistry::Reset();
    Assets::Reset();
    AnimationClipLibrary::Reset();
    AnimatedProperties::Reset();
    AudioOutput::Reset();
    AudioListener::Reset();
    AudioClipLibrary::Reset();
    FontLibrary::Reset();
    InputField::Reset();
    Input::Reset();
    HttpClient::Reset();
    WebSocket::Reset();
    Prefs::Reset();
    DataFolder::Reset();
    Device::Reset();
    FileSystem::Reset();
    Config::Reset();
    Log::Reset();
    // The built-in sets outlive the resets above; this only makes sure of them.
    AddEngineTypes();
}

}  // namespace engine
