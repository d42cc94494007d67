/*
 * Builds scenes and templates from parsed scene files, either within the call or spread over
 * frames. Load and the Instantiate overloads share BuildNow, which builds, resolves and then
 * activates, while LoadSceneAdditive hands the same stages to a SceneLoadOperation run as a frame
 * task. The batch size and the screen predicate live in one State object that Reset replaces as a
 * whole.
 */
#include "engine/assets/SceneLoader.h"

#include <limits>

#include "engine/assets/Assets.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneError.h"
#include "engine/assets/SceneLoadOperation.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/loop/Loop.h"
#include "engine/picture/AssetError.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr std::size_t kDefaultObjectsPerFrame = 64;
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

struct State {
    std::size_t objectsPerFrame = kDefaultObjectsPerFrame;
    SceneLoader::ScreenPredicate screenPredicate;
};

// A function-local static is created on first use, so the settings are ready even when another
// static object's constructor asks for them.
State& S() {
    static State state;
    return state;
}

// Rewords an AssetError as a SceneError carrying the reference, so callers of the loader have one
// error type to handle for a scene that cannot be found.
std::shared_ptr<const SceneTemplate> GetTemplate(std::string_view reference) {
    try {
        return Assets::GetScene(reference);
    } catch (const AssetError& e) {
        throw SceneError(std::string(reference), "", e.what());
    }
}

// Builds, resolves and wakes in one go; on failure nothing built is left.
std::vector<GameObject*> BuildNow(const std::shared_ptr<const SceneTemplate>& sceneTemplate,
                                  Scene* scene, GameObject* parent) {
    SceneBuilder builder(sceneTemplate, scene, parent, nullptr);
    try {
        // kAll is the largest std::size_t, so one call covers the whole tree and its result need
        // not be looked at.
        builder.BuildSome(kAll);
        builder.Resolve();
    } catch (...) {  // cleans up and rethrows: nothing is hidden
        builder.Abort();
        throw;
    }
    // Comes after Resolve because waking components may use references to objects anywhere in the
    // tree.
    builder.Activate();
    return builder.GetTops();
}

// Refuses an empty file as well as one with several tops. Callers run it before BuildNow, so a
// refused template has built nothing.
void RequireOneTop(const SceneTemplate& sceneTemplate) {
    if (sceneTemplate.GetTopNodes().size() != 1) {
        throw SceneError(sceneTemplate.GetFile(), "",
                         "a template has exactly one top object, this file has " +
                             std::to_string(sceneTemplate.GetTopNodes().size()));
    }
}

}  // namespace

Scene* SceneLoader::Load(std::string_view reference) {
    // Fetched before the scene is created, so a bad reference throws without adding an empty scene
    // to the world.
    auto sceneTemplate = GetTemplate(reference);
    Scene* scene = World::CreateScene(GetSceneName(reference));
    try {
        BuildNow(sceneTemplate, scene, nullptr);
    } catch (...) {  // cleans up and rethrows: nothing is hidden
        World::UnloadScene(scene);
        throw;
    }
    return scene;
}

GameObject* SceneLoader::Instantiate(const std::shared_ptr<const SceneTemplate>& sceneTemplate,
                                     GameObject* parent) {
    if (!sceneTemplate) {
        Log::Error("SceneLoader::Instantiate: no template");
        return nullptr;
    }
    if (!parent || !parent->IsAlive()) {
        Log::Error("SceneLoader::Instantiate " + sceneTemplate->GetFile() +
                   ": no parent to build under");
        return nullptr;
    }
    RequireOneTop(*sceneTemplate);
    auto tops = BuildNow(sceneTemplate, parent->GetScene(), parent);
    return tops.empty() ? nullptr : tops.front();
}

GameObject* SceneLoader::Instantiate(std::string_view reference, GameObject* parent) {
    return Instantiate(GetTemplate(reference), parent);
}

GameObject* SceneLoader::Instantiate(const std::shared_ptr<const SceneTemplate>& sceneTemplate,
                                     Scene* scene) {
    if (!sceneTemplate || !scene) {
        Log::Error("SceneLoader::Instantiate: no template or no scene");
        return nullptr;
    }
    RequireOneTop(*sceneTemplate);
    auto tops = BuildNow(sceneTemplate, scene, nullptr);
    return tops.empty() ? nullptr : tops.front();
}

std::shared_ptr<SceneLoadOperation> SceneLoader::LoadSceneAdditive(std::string_view reference) {
    auto operation = std::make_shared<SceneLoadOperation>(std::string(reference));
    // The lambda's shared pointer keeps the operation alive even if the caller drops its own. The
    // batch size is read at each step, so SetObjectsPerFrame also affects loads already under way.
    Loop::AddFrameTask([operation] { return operation->Step(S().objectsPerFrame); });
    return operation;
}

std::string SceneLoader::GetSceneName(std::string_view reference) {
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
    // text. "screens/Home.json" is cut to "Home.json" (9 characters) and then to 4, "Home". A file
    // called just ".json" has 5 characters and keeps its name, so the result does not become
    // empty.
    std::string name(reference.substr(reference.find_last_of('/') + 1));
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    return name;
}

void SceneLoader::SetObjectsPerFrame(std::size_t count) {
    S().objectsPerFrame = count == 0 ? 1 : count;
}

std::size_t SceneLoader::GetObjectsPerFrame() {
    return S().objectsPerFrame;
}

void SceneLoader::SetScreenPredicate(ScreenPredicate predicate) {
    S().screenPredicate = std::move(predicate);
}

bool SceneLoader::CarriesScreen(const GameObject& object) {
    // A predicate that is set replaces the type name test entirely; the loop below is then not
    // consulted.
    if (S().screenPredicate) return S().screenPredicate(object);
    for (std::size_t i = 0; i < object.GetComponentCount(); ++i) {
        Component* component = object.GetComponentAt(i);
        if (component && component->IsAlive() &&
            component->GetTypeName().find("Screen") != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

void SceneLoader::Reset() {
    S() = State();
}

}  // namespace engine
