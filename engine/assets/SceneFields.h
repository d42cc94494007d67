#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Assets.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/picture/AssetError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/WeakRef.h"

namespace engine {

class DataAsset;
class PersistentEvent;
class SceneBuilder;
class SceneTemplate;
class Sprite;
class Texture;

// The fields of one component (or of a data asset such as a skin) as a scene
// file writes them, with typed getters. A missing key, or null, gives the
// default; a value of the wrong kind throws a SceneError naming the file, the
// object and the field. Values:
// - numbers, texts, flags; enums by name (GetEnum);
// - colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] in 0..1;
// - vectors: [x, y] or [x, y, z]; rectangles [x, y, width, height];
// - assets by reference: sprites "set/name", templates "prefabs/Row.json",
//   fonts, sounds and data assets by name;
// - objects by path within the file: "Panel/Title" starts at the file's top
//   objects, "./Title" and "../Other" at the component's own object. They
//   are resolved once the whole file is built (Bind...).
// Every key read is remembered, so that the loader can warn about the rest.
class SceneFields {
  public:
    // Fields of a data asset (no object references); `object` is kept alive
    // by the fields and everything read from them.
    SceneFields(std::shared_ptr<const nlohmann::json> object, std::string file, std::string label);

    bool Has(std::string_view key) const;
    bool IsNumber(std::string_view key) const;
    bool IsText(std::string_view key) const;
    bool IsList(std::string_view key) const;
    std::vector<std::string> GetKeys() const;

    float GetFloat(std::string_view key, float def = 0.f) const;
    double GetDouble(std::string_view key, double def = 0.0) const;
    // Must be whole.
    int GetInt(std::string_view key, int def = 0) const;
    bool GetBool(std::string_view key, bool def = false) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    Color GetColor(std::string_view key, Color def = Color::White()) const;
    Vector2 GetVector2(std::string_view key, Vector2 def = {}) const;
    // [x, y] leaves z at 0.
    Vector3 GetVector3(std::string_view key, Vector3 def = {}) const;
    Rect GetRect(std::string_view key, Rect def = {}) const;
    std::vector<std::string> GetStringList(std::string_view key) const;
    std::vector<float> GetFloatList(std::string_view key) const;
    // A nested object (empty when absent).
    SceneFields GetObject(std::string_view key) const;
    std::vector<SceneFields> GetObjectList(std::string_view key) const;
    // The same, where a text item stands for the object {textKey: item}.
    std::vector<SceneFields> GetObjectList(std::string_view key, std::string_view textKey) const;
    // A name out of `names` (or the underlying number of one of the values).
    template <class E>
    E GetEnum(std::string_view key, E def,
              std::initializer_list<std::pair<std::string_view, E>> names) const;

    // ---- Assets (null or empty when the key is absent; a missing asset throws)
    std::shared_ptr<const Sprite> GetSprite(std::string_view key) const;
    std::shared_ptr<const Texture> GetTexture(std::string_view key) const;
    std::string GetFont(std::string_view key, std::string_view def) const;
    std::string GetSound(std::string_view key) const;
    std::shared_ptr<const SceneTemplate> GetTemplate(std::string_view key) const;
    std::shared_ptr<const DataAsset> GetData(std::string_view key, std::string_view folder) const;
    // Any asset type Assets::Get<T> serves.
    template <class T>
    std::shared_ptr<const T> GetAsset(std::string_view key) const;

    // ---- References into the tree, set once the whole file is built
    void BindObject(std::string_view key, WeakRef<GameObject>& target) const;
    template <class T>
    void BindComponent(std::string_view key, WeakRef<T>& target) const;
    void BindObjectList(std::string_view key, std::vector<WeakRef<GameObject>>& targets) const;
    // A list of {"target", "component", "method", "argument"} calls.
    void BindEvent(std::string_view key, PersistentEvent& event) const;
    // The general form: `assign` gets the object and returns false when it
    // lacks what is needed (`what`, for the message).
    void BindReference(std::string_view key, std::string what,
                       std::function<bool(GameObject&)> assign) const;

    // Throws a SceneError about `key`.
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;
    // Keys present but never read.
    std::vector<std::string> GetUnreadKeys() const;
    const std::string& GetFile() const { return file_; }
    const std::string& GetObjectPath() const { return objectPath_; }

  private:
    friend class SceneBuilder;

    SceneFields(const nlohmann::json& object, std::string file, std::string objectPath,
                std::string label, SceneBuilder* builder, std::size_t entry);
    // The value, or null when absent or JSON null; marks the key read.
    const nlohmann::json* Lookup(std::string_view key) const;
    std::optional<std::string> GetOptionalText(std::string_view key) const;
    std::optional<double> GetOptionalNumber(std::string_view key) const;
    [[noreturn]] void FailEnum(std::string_view key, const std::string& got,
                               const std::vector<std::string_view>& names) const;
    void RequireBuilder(std::string_view key) const;

    const nlohmann::json* json_;
    std::string file_;
    std::string objectPath_;
    // Names the field's owner in messages: "Image".
    std::string label_;
    SceneBuilder* builder_ = nullptr;
    std::size_t entry_ = 0;
    std::shared_ptr<std::set<std::string, std::less<>>> read_;
    std::shared_ptr<const nlohmann::json> keepAlive_;
};

// ---- Templates

template <class E>
E SceneFields::GetEnum(std::string_view key, E def,
                       std::initializer_list<std::pair<std::string_view, E>> names) const {
    if (auto number = GetOptionalNumber(key)) {
        for (const auto& [name, value] : names) {
            if (static_cast<double>(static_cast<long long>(value)) == *number) return value;
        }
        std::vector<std::string_view> allowed;
        for (const auto& entry : names) allowed.push_back(entry.first);
        FailEnum(key, std::to_string(*number), allowed);
    }
    auto text = GetOptionalText(key);
    if (!text) return def;
    for (const auto& [name, value] : names) {
        if (name == *text) return value;
    }
    std::vector<std::string_view> allowed;
    for (const auto& entry : names) allowed.push_back(entry.first);
    FailEnum(key, "\"" + *text + "\"", allowed);
}

template <class T>
std::shared_ptr<const T> SceneFields::GetAsset(std::string_view key) const {
    auto name = GetOptionalText(key);
    if (!name || name->empty()) return nullptr;
    try {
        return Assets::Get<T>(*name);
    } catch (const AssetError& e) {
        Fail(key, e.what());
    }
}

template <class T>
void SceneFields::BindComponent(std::string_view key, WeakRef<T>& target) const {
    BindReference(key, std::string(T::kTypeName), [&target](GameObject& object) {
        T* component = object.GetComponent<T>();
        target = component;
        return component != nullptr;
    });
}

}  // namespace engine
