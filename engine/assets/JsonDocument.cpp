#include "engine/assets/JsonDocument.h"

#include <nlohmann/json.hpp>

#include "engine/assets/SceneError.h"

namespace engine {

std::shared_ptr<const nlohmann::json> JsonDocument::Parse(std::string_view text,
                                                          const std::string& file) {
    try {
        return std::make_shared<const nlohmann::json>(
            nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true,
                                  /*ignore_comments=*/true));
    } catch (const nlohmann::json::parse_error& e) {
        throw SceneError(file, "", "not valid JSON (" + std::string(e.what()) + ")");
    }
}

}  // namespace engine
