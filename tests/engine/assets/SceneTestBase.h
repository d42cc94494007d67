/*
 * Shared ground for the asset tests: probe components that record what is done to them, a sample
 * data asset type, and a fixture that gives each test its own assets folder. SetUp clears the
 * engine's caches, copies the fixture files, points "assets.dir" at the copy and registers the
 * probes so scene files can name them. Bound methods then write to one process-wide call log,
 * which tests read through ProbeCalls. Because that log and the engine registries outlive a test,
 * ResetAssets runs both before and after it.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/PersistentEvent.h"
#include "engine/assets/SceneCheck.h"
#include "engine/assets/SceneFields.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/assets/Sprite.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/platform/Config.h"
#include "engine/scene/Scene.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/EngineTestBase.h"

namespace vorn::test {

// Calls made on probe components, in order: "Object.Method(argument)".
inline std::vector<std::string>& ProbeCalls() {
    // A local static in an inline function is a single object for the whole program, so test files
    // including this header share one log. It survives from test to test until ResetAssets clears
    // it.
    static std::vector<std::string> calls;
    return calls;
}

// How many probes have woken, over every scene.
inline int& ProbeAwakeCount() {
    static int count = 0;
    return count;
}

// A screen for the sibling-screen rule and for bound methods.
class TestScreen : public engine::Behaviour {
    VORN_COMPONENT(TestScreen, engine::Behaviour)

  public:
    TestScreen() = default;
    void Open(const std::string& name) {
        // The object's name comes first, so a call on Home with "Profile" is logged as
        // "Home.Open(Profile)" and shows which copy was called.
        ProbeCalls().push_back(GetName() + ".Open(" + name + ")");
    }
};

// A behaviour with one field of each reference kind, recording what it saw
// when it woke.
class CallProbe : public engine::Behaviour {
    VORN_COMPONENT(CallProbe, engine::Behaviour)

  public:
    CallProbe() = default;

    // The four methods take nothing, a whole number, text and a boolean, so bindings can be tried
    // with each of these signatures.
    void Ping() { ProbeCalls().push_back(GetName() + ".Ping()"); }
    void Count(int n) { ProbeCalls().push_back(GetName() + ".Count(" + std::to_string(n) + ")"); }
    void Say(const std::string& text) { ProbeCalls().push_back(GetName() + ".Say(" + text + ")"); }
    void Flag(bool on) { ProbeCalls().push_back(GetName() + ".Flag(" + (on ? "on" : "off") + ")"); }

    // The Bind calls are handed the member to fill, while the Get calls return a value at once. A
    // relative path in "target" or "label" is resolved per copy, so these are weak references to
    // live objects and not shared assets.
    void LoadFields(const engine::SceneFields& fields) {
        fields.BindObject("target", target);
        fields.BindComponent("label", label);
        fields.BindEvent("onClick", onClick);
        rowTemplate = fields.GetTemplate("rowTemplate");
        icon = fields.GetSprite("icon");
        // Passing the current value as the default leaves count at 0 when the file does not
        // mention it.
        count = fields.GetInt("count", count);
    }

    engine::WeakRef<engine::GameObject> target;
    engine::WeakRef<engine::Text> label;
    engine::PersistentEvent onClick;
    std::shared_ptr<const engine::SceneTemplate> rowTemplate;
    std::shared_ptr<const engine::Sprite> icon;
    int count = 0;
    bool awake = false;
    bool labelSetAtAwake = false;

  protected:
    void Awake() override {
        awake = true;
        ++ProbeAwakeCount();
        // A snapshot taken at wake time. It does not change if the label is filled in or destroyed
        // later, so it proves the order of binding and waking.
        labelSetAtAwake = label.Get() != nullptr;
    }
};

// A data asset type served by Assets::Get<T>.
struct TestSkin {
    // Folder and extension are compile-time constants on the type, so generic code can read them
    // without having a skin.
    static constexpr std::string_view kAssetFolder = "skins";
    static constexpr std::string_view kAssetExtension = ".json";

    engine::Color mainColor;
    int fontSize = 0;
    std::shared_ptr<const engine::Sprite> bg;

    // A value of the wrong kind throws from the Get calls, so the caller receives a fully read
    // skin or an exception, not a partly filled one.
    static std::shared_ptr<const TestSkin> LoadAsset(const std::string& name,
                                                     const std::string& path) {
        auto data = engine::DataAsset::FromFile(path, name);
        engine::SceneFields fields = data->GetFields();
        auto skin = std::make_shared<TestSkin>();
        skin->mainColor = fields.GetColor("mainColor");
        skin->fontSize = fields.GetInt("fontSize");
        skin->bg = fields.GetSprite("bg");
        return skin;
    }
};

// The engine fixture plus an assets folder of its own: a copy of the
// fixtures (scenes, sprites, skins) with the real fonts linked in, so that
// tests may add files freely.
class SceneTest : public EngineTest {
  protected:
    // Order matters: the base class provides tempDir, and ResetAssets clears the configuration and
    // the registry, so it has to come before Config::Set and the Register calls.
    void SetUp() override {
        EngineTest::SetUp();
        ResetAssets();
        namespace fs = std::filesystem;
        assetsDir = tempDir + "/assets";
        // The recursive copy creates assetsDir, which the link below needs. The fixtures must not
        // hold an entry called fonts, or creating the link throws.
        fs::copy(fs::path(VORN_SOURCE_DIR) / "tests/engine/assets/fixtures", assetsDir,
                 fs::copy_options::recursive);
        fs::create_directory_symlink(fs::path(VORN_SOURCE_DIR) / "assets/fonts",
                                     fs::path(assetsDir) / "fonts");
        engine::Config::Set("assets.dir", assetsDir);
        engine::ComponentRegistry::Register<TestScreen>().Method("Open", &TestScreen::Open);
        // Scene files refer to the type and its methods by these strings, so renaming a method in
        // C++ leaves the files valid as long as the string stays.
        engine::ComponentRegistry::Register<CallProbe>()
            .Method("Ping", &CallProbe::Ping)
            .Method("Count", &CallProbe::Count)
            .Method("Say", &CallProbe::Say)
            .Method("Flag", &CallProbe::Flag);
    }

    // Clears the engine state first, while the base fixture is still in place.
    void TearDown() override {
        ResetAssets();
        EngineTest::TearDown();
    }

    // An engine registry or cache added later needs its reset here as well, or its content leaks
    // from one test into the next.
    static void ResetAssets() {
        engine::Assets::Reset();
        engine::ComponentRegistry::Reset();
        engine::SceneLoader::Reset();
        engine::SceneCheck::Reset();
        engine::InputField::Reset();
        engine::AnimationClipLibrary::Reset();
        engine::AudioClipLibrary::Reset();
        engine::Config::Reset();
        ProbeCalls().clear();
        ProbeAwakeCount() = 0;
    }

    // Writes a scene file under the scenes folder.
    void WriteScene(const std::string& reference, const std::string& text) const {
        std::filesystem::path path = std::filesystem::path(assetsDir) / "scenes" / reference;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be loaded straight away. An existing file of that name is replaced.
        std::ofstream(path) << text;
    }

    // The object at a "/" path from the roots of `scene`.
    static engine::GameObject* At(engine::Scene* scene, const std::string& path) {
        std::size_t start = 0;
        std::size_t end = path.find('/');
        engine::GameObject* object = nullptr;
        for (engine::GameObject* root : scene->GetRoots()) {
            // There is no early exit, so of two roots with the same name the last one is taken.
            if (root->GetName() == path.substr(0, end)) object = root;
        }
        // For "Canvas/Home/Logo" the root part ends at 6. The loop then takes "Home" from 7 to 11
        // and "Logo" from 12, where end is npos. The length is then far too large, and substr cuts
        // it at the end of the string.
        while (object && end != std::string::npos) {
            start = end + 1;
            end = path.find('/', start);
            object = object->FindChild(path.substr(start, end - start));
        }
        return object;
    }

    std::string assetsDir;
};

}  // namespace vorn::test
