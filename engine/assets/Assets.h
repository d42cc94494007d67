#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DataAsset;
class SceneTemplate;
class Sprite;
class Texture;

// The asset database: resolves references by kind and name in the assets
// folder (setting "assets.dir", by default the source tree's assets/) and
// keeps what it loaded. A missing asset throws AssetError naming the
// reference. References are relative names ("levels/level_0"); one that is
// absolute, has an empty, "." or ".." segment, or a backslash is refused, so
// that a scene file can only reach the assets folder.
//
// | kind      | reference           | file                                       |
// |-----------|---------------------|--------------------------------------------|
// | sprite    | "set/name"          | sprites/set/name.png (+ name.sprite.json)  |
// | font      | "NotoSans-Regular"  | fonts/NotoSans-Regular.ttf                 |
// | sound     | "click"             | sounds/click.wav                           |
// | data      | folder + name       | folder/name.json (skins, animation clips)  |
// | scene     | "screens/Home.json" | scenes/screens/Home.json (".json" optional)|
//
// A sprite's optional "name.sprite.json" gives its slicing border (pixels,
// [left, bottom, right, top]) and "pixelsPerUnit".
//
// Other asset types are served by Get<T>(name) when T declares
//   static constexpr std::string_view kAssetFolder;     // "clips"
//   static constexpr std::string_view kAssetExtension;  // ".json"
//   static std::shared_ptr<const T> LoadAsset(const std::string& name,
//                                             const std::string& path);
// (LoadAsset may throw AssetError or SceneError).
class Assets {
  public:
    // The assets folder, without a trailing slash.
    static std::string GetRoot();
    // Throws AssetError when `reference` would leave its folder.
    static void CheckReference(std::string_view reference);
    // The file a reference names in a folder of the assets folder (not
    // checked to exist).
    static std::string GetFilePath(std::string_view folder, std::string_view reference,
                                   std::string_view extension);

    // "levels/level_0" (a trailing ".png" is allowed).
    static std::shared_ptr<const Sprite> GetSprite(std::string_view reference);
    static std::shared_ptr<const Sprite> GetSprite(std::string_view set, std::string_view name);
    static bool HasSprite(std::string_view reference);
    // The names of the sprites of a set, sorted; empty for an unknown set.
    static std::vector<std::string> ListSprites(std::string_view set);
    // The texture of the sprite file "set/name".
    static std::shared_ptr<const Texture> GetTexture(std::string_view reference);

    static std::string GetFontPath(std::string_view name);
    static bool HasFont(std::string_view name);
    static std::string GetSoundPath(std::string_view name);
    static std::shared_ptr<const DataAsset> GetData(std::string_view folder, std::string_view name);

    // A parsed scene or prefab file (throws SceneError for a bad file).
    static std::shared_ptr<const SceneTemplate> GetScene(std::string_view reference);
    // The file name relative to the assets folder for messages
    // ("scenes/screens/Home.json"), and the full path.
    static std::string GetSceneFile(std::string_view reference);
    static std::string GetScenePath(std::string_view reference);

    template <class T>
    static std::shared_ptr<const T> Get(std::string_view name);

    // Forgets everything loaded (files changed, or between tests).
    static void Reset();

  private:
    static std::shared_ptr<const void> GetCached(
        const std::string& key, const std::function<std::shared_ptr<const void>()>& load);
    static void RequireFile(const std::string& path, std::string_view kind, std::string_view name);
};

template <class T>
std::shared_ptr<const T> Assets::Get(std::string_view name) {
    std::string path = GetFilePath(T::kAssetFolder, name, T::kAssetExtension);
    auto loaded = GetCached(std::string(T::kAssetFolder) + "|" + path, [&] {
        RequireFile(path, T::kAssetFolder, name);
        return std::static_pointer_cast<const void>(T::LoadAsset(std::string(name), path));
    });
    return std::static_pointer_cast<const T>(loaded);
}

}  // namespace engine
