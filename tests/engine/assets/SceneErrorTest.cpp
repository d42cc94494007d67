#include <gtest/gtest.h>

#include "engine/assets/SceneError.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

// A scene that must fail: its files (the first is loaded), and what the
// error names.
struct BadScene {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string file;
    std::string objectPath;
    std::string detail;
};

// Test names show the case, not its bytes.
void PrintTo(const BadScene& bad, std::ostream* out) {
    *out << bad.what;
}

// Wraps objects as a file with one root "Root" holding them.
std::string Root(const std::string& children) {
    return R"({"objects": [{"name": "Root", "components": [{"type": "CallProbe"}], "children": [)" +
           children + "]}]}";
}

const std::vector<BadScene>& BadScenes() {
    static const std::vector<BadScene> cases = {
        {"unknown component",
         {{"errors/Case.json", Root(R"({"name": "Bad", "components": [{"type": "Imagee"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "unknown component type \"Imagee\""},
        {"missing sprite",
         {{"errors/Case.json",
           Root(
               R"({"name": "Bad", "components": [{"type": "Image", "sprite": "test/nothing"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "missing sprite \"test/nothing\""},
        {"sprite that is not a PNG",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "Image", "sprite": "test/broken"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "not a PNG"},
        {"missing font",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "Text", "font": "Comic"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "missing font \"Comic\""},
        {"missing template",
         {{"errors/Case.json",
           Root(
               R"({"name": "Bad", "components": [{"type": "CallProbe", "rowTemplate": "prefabs/Nope.json"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "CallProbe.rowTemplate"},
        {"two sibling screens of one name",
         {{"errors/Case.json", Root(R"({"name": "Shop", "components": [{"type": "TestScreen"}]},
                   {"name": "Other"},
                   {"name": "Shop", "components": [{"type": "TestScreen"}]})")}},
         "scenes/errors/Case.json",
         "Root/Shop",
         "two sibling screens named \"Shop\""},
        {"unresolved object reference",
         {{"errors/Case.json",
           Root(
               R"({"name": "Bad", "components": [{"type": "CallProbe", "target": "Root/Nope"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "CallProbe.target: unresolved object reference \"Root/Nope\""},
        {"reference to an object without the component",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "CallProbe", "label": "."}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "Root/Bad has no Text"},
        {"bad field value",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "Text", "fontSize": "big"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "Text.fontSize: expected a whole number"},
        {"bad enum value",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "Text", "alignment": "Middle"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "unknown value \"Middle\""},
        {"binding to a missing method",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "CallProbe", "onClick": [
                   {"target": "Root", "component": "CallProbe", "method": "Explode"}]}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "no scene method \"Explode\""},
        {"binding with the wrong kind of argument",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "CallProbe", "onClick": [
                   {"target": "Root", "component": "CallProbe", "method": "Count", "argument": "três"}]}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "takes a number, given a text"},
        {"binding with a fraction for a whole number",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "CallProbe", "onClick": [
                   {"target": "Root", "component": "CallProbe", "method": "Count", "argument": 1.5}]}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "takes a whole number"},
        {"binding to a component the target lacks",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "CallProbe", "onClick": [
                   {"target": "Root", "component": "Text", "method": "SetText", "argument": "x"}]}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "Root has no Text"},
        {"missing include",
         {{"errors/Case.json", Root(R"({"include": "screens/Nope.json"})")}},
         "scenes/errors/Case.json",
         "Root",
         "include \"screens/Nope.json\": missing scene file scenes/screens/Nope.json"},
        {"include leaving the assets folder",
         {{"errors/Case.json", Root(R"({"include": "../../secret.json"})")}},
         "scenes/errors/Case.json",
         "Root",
         "\"..\" segment"},
        {"include cycle",
         {{"errors/Case.json", Root(R"({"include": "errors/Loop.json"})")},
          {"errors/Loop.json",
           R"({"objects": [{"name": "L", "children": [{"include": "errors/Case.json"}]}]})"}},
         "scenes/errors/Loop.json",
         "Root/L",
         "include cycle: scenes/errors/Case.json -> scenes/errors/Loop.json -> "
         "scenes/errors/Case.json"},
        {"fault inside an included file",
         {{"errors/Case.json", Root(R"({"include": "errors/Sub.json"})")},
          {"errors/Sub.json",
           R"({"objects": [{"name": "Sub", "children": [{"name": "Bad", "components": [{"type": "Nope"}]}]}]})"}},
         "scenes/errors/Sub.json",
         "Root/Sub/Bad",
         "unknown component type \"Nope\""},
        {"not JSON",
         {{"errors/Case.json", "{ \"objects\": [ "}},
         "scenes/errors/Case.json",
         "",
         "not valid JSON"},
        {"number too large for a double",
         {{"errors/Case.json", "{\"objects\": [], \"size\": 4e677}"}},
         "scenes/errors/Case.json",
         "",
         "number overflow parsing '4e677'"},
        {"no object list",
         {{"errors/Case.json", "{\"object\": {}}"}},
         "scenes/errors/Case.json",
         "",
         "\"objects\" list"},
        {"object without a name",
         {{"errors/Case.json", Root(R"({"components": []})")}},
         "scenes/errors/Case.json",
         "Root/(unnamed)",
         "needs a \"name\""},
        {"name with a slash",
         {{"errors/Case.json", Root(R"({"name": "a/b"})")}},
         "scenes/errors/Case.json",
         "Root/a/b",
         "cannot contain \"/\""},
        {"rectangle as a component",
         {{"errors/Case.json",
           Root(R"({"name": "Bad", "components": [{"type": "RectTransform"}]})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "written as the object's \"rect\""},
        {"bad rectangle value",
         {{"errors/Case.json", Root(R"({"name": "Bad", "rect": {"sizeDelta": [1, "2"]}})")}},
         "scenes/errors/Case.json",
         "Root/Bad",
         "rect.sizeDelta: expected [x, y]"},
    };
    return cases;
}

class SceneErrorTest : public SceneTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneErrorTest, FailsNamingTheFileAndTheObjectAndLeavesNothingBehind) {
    const BadScene& bad = GetParam();
    for (const auto& [reference, text] : bad.files) WriteScene(reference, text);
    try {
        engine::SceneLoader::Load(bad.files.front().first);
        FAIL() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_EQ(e.GetFile(), bad.file) << e.what();
        EXPECT_EQ(e.GetObjectPath(), bad.objectPath) << e.what();
        EXPECT_NE(e.GetDetail().find(bad.detail), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(bad.file), std::string::npos);
    }
    EXPECT_EQ(engine::World::GetSceneCount(), 0u);
    EXPECT_EQ(ProbeAwakeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneErrorTest, ::testing::ValuesIn(BadScenes()),
                         [](const ::testing::TestParamInfo<BadScene>& param) {
                             std::string name;
                             for (char c : std::string(param.param.what)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(SceneTest, AMissingSceneFileFailsNamingIt) {
    try {
        engine::SceneLoader::Load("Nowhere.json");
        FAIL() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_EQ(e.GetFile(), "scenes/Nowhere.json");
    }
    EXPECT_EQ(engine::World::GetSceneCount(), 0u);
}

TEST_F(SceneTest, AFailedLoadLeavesTheLoadedScenesAlone) {
    engine::Scene* main = engine::SceneLoader::Load("Main.json");
    const int awakeBefore = ProbeAwakeCount();
    WriteScene("errors/Case.json", Root(R"({"name": "Bad", "components": [{"type": "Nope"}]})"));
    EXPECT_THROW(engine::SceneLoader::Load("errors/Case.json"), engine::SceneError);
    ASSERT_EQ(engine::World::GetSceneCount(), 1u);
    EXPECT_EQ(engine::World::GetScene(0), main);
    EXPECT_EQ(ProbeAwakeCount(), awakeBefore);
}

TEST_F(SceneTest, UnknownKeysAreWarningsNotErrors) {
    WriteScene("Typos.json", R"({"objects": [{"name": "R", "colour": 1,
        "rect": {"sizeDeta": [1, 1]},
        "components": [{"type": "Text", "txt": "oi"}]}]})");
    ASSERT_NE(engine::SceneLoader::Load("Typos.json"), nullptr);
    EXPECT_TRUE(AnyContains(warnings, "R: unknown key \"colour\""));
    EXPECT_TRUE(AnyContains(warnings, "rect: unknown key \"sizeDeta\""));
    EXPECT_TRUE(AnyContains(warnings, "Text: unknown field \"txt\""));
}

}  // namespace
}  // namespace vorn::test
