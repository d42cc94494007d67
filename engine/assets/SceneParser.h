#pragma once

#include <memory>
#include <string>

namespace engine {

class SceneIssues;
class SceneTemplate;

// Reads a scene or prefab file into a SceneTemplate: objects, rectangles and
// components as written, included files put in place, component types
// checked against the registry. See docs/scene-format.md for the format.
class SceneParser {
  public:
    // `reference` is relative to the scenes folder ("screens/Home.json").
    // Loading (no `collect`): the first error throws a SceneError, warnings
    // are logged. Checking: every issue goes to `collect`, bad parts are
    // left out, and the result is null only when the file itself is unusable.
    static std::shared_ptr<const SceneTemplate> Parse(const std::string& reference,
                                                      SceneIssues* collect);
};

}  // namespace engine
