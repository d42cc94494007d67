/*
 * Parses one scene with an issue list, builds it without ever activating it and runs the
 * registered rules over the built objects, so that parse faults, build faults and rule findings
 * end up in the one list it returns.
 */
#include "engine/assets/SceneCheck.h"

#include <exception>
#include <utility>
#include <vector>

#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneParser.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

std::vector<std::pair<std::string, SceneCheck::Rule>>& Rules() {
    static std::vector<std::pair<std::string, SceneCheck::Rule>> rules;
    return rules;
}

}  // namespace

void SceneCheck::AddRule(std::string name, Rule rule) {
    Rules().emplace_back(std::move(name), std::move(rule));
}

SceneIssues SceneCheck::Run(std::string_view reference) {
    SceneIssues issues;
    auto sceneTemplate = SceneParser::Parse(std::string(reference), &issues);
    if (!sceneTemplate) return issues;

    Scene* scratch = World::CreateScene("(scene check) " + sceneTemplate->GetFile());
    {
        SceneBuilder builder(sceneTemplate, scratch, nullptr, &issues);
        builder.BuildSome(sceneTemplate->GetObjectCount());
        builder.Resolve();
        // The lookup holds the builder by reference, so it is cleared again before the builder
        // goes out of scope; the returned list must not keep it.
        issues.SetFileLookup([&builder](const GameObject& o) { return builder.GetFileOf(o); });
        // A copy, so that a rule which itself calls AddRule or Reset cannot invalidate the loop
        // below.
        const auto rules = Rules();
        for (GameObject* object : builder.GetObjects()) {
            for (const auto& [name, rule] : rules) {
                try {
                    rule(*object, issues);
                } catch (const std::exception& e) {
                    issues.Error(*object, "rule \"" + name + "\" failed: " + e.what());
                }
            }
        }
        issues.SetFileLookup(nullptr);
    }
    World::UnloadScene(scratch);
    return issues;
}

void SceneCheck::Reset() {
    Rules().clear();
}

}  // namespace engine
