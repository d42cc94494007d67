#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Scene;
class SceneLoadOperation;
class SceneTemplate;

// Loads scene files (see docs/scene-format.md) into the world and builds
// templates at run time. A load either succeeds whole or leaves nothing
// behind: errors throw a SceneError naming the file and the object, after
// whatever was built has been destroyed. Components wake (Awake, OnEnable)
// only once the whole tree is built and every reference is set.
class SceneLoader {
  public:
    // A new scene, named after the file ("screens/Home.json" -> "Home"),
    // holding the file's top objects. `reference` is relative to the scenes
    // folder of the assets.
    static Scene* Load(std::string_view reference);

    // Builds a fresh copy of a template's one top object as the last child of
    // `parent` and returns it. Each call rebuilds from the parsed file, so
    // copies share nothing and start as the file wrote them (not as an
    // earlier copy was changed at run time). A null or destroyed parent is
    // logged and gives null; a template with other than one top object
    // throws.
    static GameObject* Instantiate(const std::shared_ptr<const SceneTemplate>& sceneTemplate,
                                   GameObject* parent);
    // The template named by a reference ("prefabs/Row.json").
    static GameObject* Instantiate(std::string_view reference, GameObject* parent);
    // As a root object of `scene`.
    static GameObject* Instantiate(const std::shared_ptr<const SceneTemplate>& sceneTemplate,
                                   Scene* scene);

    // Starts loading a scene next to the loaded ones; the work runs in the
    // frame loop's task phase, a number of objects per frame, so a big scene
    // does not stall a frame. Poll the operation (or set its onCompleted).
    static std::shared_ptr<SceneLoadOperation> LoadSceneAdditive(std::string_view reference);
    static void SetObjectsPerFrame(std::size_t count);
    static std::size_t GetObjectsPerFrame();

    // The name a loaded scene gets: the file name without folders and ".json".
    static std::string GetSceneName(std::string_view reference);

    // Whether an object carries a screen, for the rule that sibling screens
    // have distinct names. By default: a component whose type name contains
    // "Screen". The app's screen type may refine it.
    using ScreenPredicate = std::function<bool(const GameObject&)>;
    static void SetScreenPredicate(ScreenPredicate predicate);
    static bool CarriesScreen(const GameObject& object);

    // Back to the start state: default predicate and objects per frame.
    static void Reset();
};

}  // namespace engine
