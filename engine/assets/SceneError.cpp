/*
 * Joins file, object path and detail into one message and keeps the parts.
 */
#include "engine/assets/SceneError.h"

namespace engine {

// The base class is initialised first, so Format reads the strings before the members take them
// over by move.
SceneError::SceneError(std::string file, std::string objectPath, std::string detail)
    : std::runtime_error(Format(file, objectPath, detail)),
      file_(std::move(file)),
      objectPath_(std::move(objectPath)),
      detail_(std::move(detail)) {}

std::string SceneError::Format(const std::string& file, const std::string& objectPath,
                               const std::string& detail) {
    std::string text = file.empty() ? std::string("(scene)") : file;
    if (!objectPath.empty()) text += ": " + objectPath;
    text += ": " + detail;
    return text;
}

}  // namespace engine
