#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

namespace fs = std::filesystem;

// Stand-ins for the app's types the example names.
class HomeScreen : public engine::Behaviour {
    VORN_COMPONENT(HomeScreen, engine::Behaviour)

  public:
    HomeScreen() = default;
    void LoadFields(const engine::SceneFields& fields) {
        fields.BindComponent("title", title);
        rowTemplate = fields.GetTemplate("rowTemplate");
    }
    // Reached by its registered name when the example's button event fires. It records the
    // argument so the test can see that the call arrived.
    void OpenScreen(const std::string& name) { opened.push_back(name); }

    engine::WeakRef<engine::Text> title;
    std::shared_ptr<const engine::SceneTemplate> rowTemplate;
    std::vector<std::string> opened;
};

class ButtonUI : public engine::Behaviour {
    VORN_COMPONENT(ButtonUI, engine::Behaviour)

  public:
    ButtonUI() = default;
    void LoadFields(const engine::SceneFields& fields) { fields.BindEvent("onClick", onClick); }

    engine::PersistentEvent onClick;
};

// The example of docs/scene-format.md, loaded against the real sprites and fonts.
class SceneFormatDocTest : public SceneTest {
  protected:
    // The base SetUp has to run first: it provides tempDir, and it resets the configuration and
    // the component registry, which would wipe what is set below.
    void SetUp() override {
        SceneTest::SetUp();
        docAssets = tempDir + "/doc-assets";
        fs::create_directories(docAssets);
        for (const char* folder : {"sprites", "fonts"}) {
            fs::create_directory_symlink(fs::path(VORN_SOURCE_DIR) / "assets" / folder,
                                         fs::path(docAssets) / folder);
        }
        // Replaces the fixture folder chosen by the base class, so "Main.json" now means the
        // documented scene and not the fixture of that name.
        engine::Config::Set("assets.dir", docAssets);
        engine::ComponentRegistry::Register<HomeScreen>().Method("OpenScreen",
                                                                 &HomeScreen::OpenScreen);
        engine::ComponentRegistry::Register<ButtonUI>();
        WriteDocExample();
    }

    // Every ```json block whose first line is "// scenes/..." becomes that file.
    void WriteDocExample() {
        std::ifstream in(fs::path(VORN_SOURCE_DIR) / "docs/scene-format.md");
        // A fatal failure here counts as one in SetUp, so GoogleTest skips the test body when the
        // document cannot be opened.
        ASSERT_TRUE(in);
        std::string line;
        std::ofstream out;
        bool inBlock = false;
        while (std::getline(in, line)) {
            // Fences are compared as whole lines, so an indented fence or one with trailing spaces
            // is not recognised.
            if (!inBlock && line == "```json") {
                inBlock = true;
                continue;
            }
            if (inBlock && line == "```") {
                inBlock = false;
                // Closing matters for the next block too: is_open() is what tells whether a block
                // already has its file.
                out.close();
                continue;
            }
            if (inBlock && !out.is_open() && line.rfind("// scenes/", 0) == 0) {
                // Dropping the three characters of "// " turns "// scenes/Main.json" into
                // "scenes/Main.json", which is placed under the assets folder.
                fs::path path = fs::path(docAssets) / line.substr(3);
                fs::create_directories(path.parent_path());
                out.open(path);
                ++files;
            }
            // The heading line is written out as well, so the scene files begin with a comment
            // that the loader has to accept.
            if (inBlock && out.is_open()) out << line << '\n';
        }
    }

    std::string docAssets;
    int files = 0;
};

TEST_F(SceneFormatDocTest, TheExampleLoadsAndWorks) {
    // Guards against a changed heading or fence that would silently drop a block. Adding a scene
    // file to the documented example means raising this number.
    ASSERT_EQ(files, 3);
    // Running the check before the load prints the problems found in the example together, which
    // says more than the first exception would.
    engine::SceneIssues issues = engine::SceneCheck::Run("Main.json");
    EXPECT_TRUE(issues.IsEmpty()) << issues.ToString();

    engine::Scene* scene = engine::SceneLoader::Load("Main.json");
    auto* home = At(scene, "Canvas/Home")->GetComponent<HomeScreen>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->title.Get(),
              At(scene, "Canvas/Home/Header/Title")->GetComponent<engine::Text>());
    ASSERT_NE(home->rowTemplate, nullptr);
    EXPECT_EQ(At(scene, "Canvas/Home/FirstRow/Name")->GetComponent<engine::Text>()->GetText(),
              "Geral");
    auto* background = At(scene, "Canvas/Home/Background")->GetComponent<engine::Image>();
    EXPECT_EQ(background->GetSprite()->GetPixelSize(), engine::Vector2(4, 4));

    // One click runs two bindings: OpenScreen on Home with "Categories", and a text change on the
    // button's own label. Both results are read right after Invoke, so the calls must be made
    // before it returns.
    At(scene, "Canvas/Home/btPlay")->GetComponent<ButtonUI>()->onClick.Invoke();
    EXPECT_EQ(home->opened, std::vector<std::string>{"Categories"});
    EXPECT_EQ(At(scene, "Canvas/Home/btPlay/Label")->GetComponent<engine::Text>()->GetText(),
              "Carregando...");

    // The copy takes its name from the template's top object, which is why its path ends in
    // CategoryRow.
    engine::GameObject* row =
        engine::SceneLoader::Instantiate(home->rowTemplate, home->GetGameObject());
    EXPECT_EQ(row->GetPath(), "Canvas/Home/CategoryRow");
}

}  // namespace
}  // namespace vorn::test
