/*
 * Loads a JSON object from a file or from text and wraps it as a named, read-only asset. FromFile
 * only reads the text and hands it to FromText, so both ways share the same parsing and checks.
 */
#include "engine/assets/DataAsset.h"

#include <nlohmann/json.hpp>

#include "engine/assets/JsonDocument.h"
#include "engine/assets/SceneError.h"
#include "engine/platform/FileSystem.h"

namespace engine {

std::shared_ptr<const DataAsset> DataAsset::FromFile(const std::string& path, std::string name,
                                                     std::string file) {
    std::string error;
    auto text = FileSystem::ReadFile(path, &error);
    if (!text) throw AssetError("cannot read \"" + name + "\" (" + path + "): " + error);
    // Without a display name, error messages fall back to the full path.
    return FromText(*text, std::move(name), file.empty() ? path : std::move(file));
}

std::shared_ptr<const DataAsset> DataAsset::FromText(std::string_view text, std::string name,
                                                     std::string file) {
    auto json = JsonDocument::Parse(text, file);
    if (!json->is_object()) throw SceneError(file, "", "a data asset is a JSON object");
    auto asset = std::shared_ptr<DataAsset>(new DataAsset());
    asset->name_ = std::move(name);
    // Moved only now, because the parse and the object check above still need it for their errors.
    asset->file_ = std::move(file);
    asset->json_ = std::move(json);
    return asset;
}

SceneFields DataAsset::GetFields() const {
    return SceneFields(json_, file_, "");
}

}  // namespace engine
