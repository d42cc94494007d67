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
    } catch (const nlohmann::json::exception& e) {
        // Not only parse_error: a number too large for a double ("1e999")
        // is an out_of_range error.
        throw SceneError(file, "", "not valid JSON (" + std::string(e.what()) + ")");
    }
}

}  // namespace engine
