#include <gtest/gtest.h>

#include "engine/ui/Mask.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

using engine::SceneIssue;

std::vector<std::string> Lines(const engine::SceneIssues& issues) {
    std::vector<std::string> lines;
    for (const SceneIssue& issue : issues.GetAll()) lines.push_back(issue.ToString());
    return lines;
}

TEST_F(SceneTest, ACleanSceneHasNoIssuesAndLeavesNoSceneBehind) {
    engine::SceneIssues issues = engine::SceneCheck::Run("Main.json");
    EXPECT_TRUE(issues.IsEmpty()) << issues.ToString();
    EXPECT_EQ(engine::World::GetSceneCount(), 0u);
    EXPECT_EQ(ProbeAwakeCount(), 0);
}

TEST_F(SceneTest, TheCheckReportsEveryFaultNotJustTheFirst) {
    WriteScene("screens/Sub.json", R"({"objects": [{"name": "Sub",
        "components": [{"type": "Imagee"}]}]})");
    WriteScene("Faulty.json", R"({"objects": [{"name": "Root", "children": [
        {"name": "Shop", "components": [{"type": "TestScreen"}]},
        {"name": "Shop", "components": [{"type": "TestScreen"}]},
        {"name": "Pic", "components": [{"type": "Image", "sprite": "test/gone"}]},
        {"name": "Typo", "components": [{"type": "Image", "colr": 1}]},
        {"name": "Probe", "components": [{"type": "CallProbe", "target": "Root/Nope",
            "onClick": [{"target": "Root", "component": "CallProbe", "method": "Ping"}]}]},
        {"include": "screens/Sub.json"},
        {"include": "screens/Gone.json"}
    ]}]})");
    engine::SceneIssues issues = engine::SceneCheck::Run("Faulty.json");
    const std::vector<std::string> lines = Lines(issues);
    auto has = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(has("error: scenes/screens/Sub.json: Root/Sub: unknown component type \"Imagee\""));
    EXPECT_TRUE(has("error: scenes/Faulty.json: Root: include \"screens/Gone.json\""));
    EXPECT_TRUE(has("error: scenes/Faulty.json: Root/Pic: Image.sprite: missing sprite"));
    EXPECT_TRUE(has("warning: scenes/Faulty.json: Root/Typo: Image: unknown field \"colr\""));
    EXPECT_TRUE(has("error: scenes/Faulty.json: Root/Probe: CallProbe.target: unresolved"));
    // Root carries no CallProbe.
    EXPECT_TRUE(
        has("error: scenes/Faulty.json: Root/Probe: CallProbe.onClick[0]: Root has no CallProbe"));
    EXPECT_TRUE(has("error: scenes/Faulty.json: Root/Shop: two sibling screens"));
    EXPECT_EQ(issues.GetErrorCount(), 6u) << issues.ToString();
    EXPECT_EQ(engine::World::GetSceneCount(), 0u);
}

TEST_F(SceneTest, AnUnreadableFileIsOneIssue) {
    WriteScene("Bad.json", "[1, 2");
    engine::SceneIssues issues = engine::SceneCheck::Run("Bad.json");
    ASSERT_EQ(issues.GetAll().size(), 1u);
    EXPECT_EQ(issues.GetAll()[0].file, "scenes/Bad.json");
    EXPECT_NE(issues.GetAll()[0].message.find("not valid JSON"), std::string::npos);
}

TEST_F(SceneTest, AppRulesRunOnEveryBuiltObjectAndNameItsFile) {
    // As the app would check its scroll views: one content child each.
    engine::SceneCheck::AddRule("mask content",
                                [](const engine::GameObject& o, engine::SceneIssues& out) {
                                    if (o.GetComponent<engine::Mask>() && o.GetChildCount() != 1) {
                                        out.Error(o, "a viewport needs exactly one content child");
                                    }
                                });
    engine::SceneCheck::AddRule("throws", [](const engine::GameObject& o, engine::SceneIssues&) {
        if (o.GetName() == "Boom") throw std::runtime_error("rule bug");
    });
    WriteScene("screens/List.json", R"({"objects": [{"name": "List",
        "components": [{"type": "Mask"}]}]})");
    WriteScene("Rules.json", R"({"objects": [{"name": "Root", "children": [
        {"name": "Good", "components": [{"type": "Mask"}], "children": [{"name": "Content"}]},
        {"include": "screens/List.json"},
        {"name": "Boom"}
    ]}]})");
    engine::SceneIssues issues = engine::SceneCheck::Run("Rules.json");
    EXPECT_EQ(Lines(issues),
              (std::vector<std::string>{
                  "error: scenes/screens/List.json: Root/List: a viewport needs exactly one "
                  "content child",
                  "error: scenes/Rules.json: Root/Boom: rule \"throws\" failed: rule bug"}));
}

}  // namespace
}  // namespace vorn::test
