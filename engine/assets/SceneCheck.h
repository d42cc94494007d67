#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/SceneIssues.h"

namespace engine {

class GameObject;

// Reports what a scene file gets wrong before it runs, the way a loader
// would meet it but without stopping at the first fault: unreadable files
// and includes, unknown components, missing assets, bad field values,
// unresolved object references and event bindings, sibling screens of one
// name (errors), and unknown keys (warnings). The scene is built in a scratch
// scene with every object inactive (no component wakes), the rules run on
// each built object, and the scratch scene is dropped.
//
// The app adds rules of its own for what only it knows:
//
//   SceneCheck::AddRule("scroll content", [](const GameObject& o, SceneIssues& out) {
//       if (o.GetComponentByTypeName("ScrollView") && o.GetChildCount() != 1)
//           out.Error(o, "a scroll view needs exactly one content child");
//   });
class SceneCheck {
  public:
    using Rule = std::function<void(const GameObject& object, SceneIssues& issues)>;

    static void AddRule(std::string name, Rule rule);
    // Checks the scene file `reference` (relative to the scenes folder).
    static SceneIssues Run(std::string_view reference);

    // Back to the start state: no rules.
    static void Reset();
};

}  // namespace engine
