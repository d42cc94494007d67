#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Reads the JSON text of an asset file. Comments are allowed, so that scene
// files can explain themselves.
class JsonDocument {
  public:
    // Throws SceneError naming `file` and where the text stops being JSON
    // (or which number is out of range).
    static std::shared_ptr<const nlohmann::json> Parse(std::string_view text,
                                                       const std::string& file);
};

}  // namespace engine
