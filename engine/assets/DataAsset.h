#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/SceneFields.h"

namespace engine {

// A JSON data file of the assets folder (a button skin, an animation clip),
// read through the same typed getters as scene fields.
class DataAsset {
  public:
    // Throws AssetError when the file cannot be read, SceneError when it is
    // not a JSON object.
    static std::shared_ptr<const DataAsset> FromFile(const std::string& path, std::string name,
                                                     std::string file = "");
    static std::shared_ptr<const DataAsset> FromText(std::string_view text, std::string name,
                                                     std::string file = "");

    const std::string& GetName() const { return name_; }
    // For messages: the file relative to the assets folder.
    const std::string& GetFile() const { return file_; }
    SceneFields GetFields() const;

  private:
    DataAsset() = default;

    std::string name_;
    std::string file_;
    std::shared_ptr<const nlohmann::json> json_;
};

}  // namespace engine
