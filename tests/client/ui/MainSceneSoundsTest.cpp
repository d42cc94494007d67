// The main scene's sound effects: the scene carries the one AudioManager, and
// every effect the app plays is found among the clips of the sounds folder,
// on the silent backend as on the sound device.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "client/app/AppTypes.h"
#include "client/core/AudioManager.h"
#include "client/core/Global.h"
#include "engine/assets/Assets.h"
#include "engine/assets/SceneLoader.h"
#include "engine/assets/SceneTemplate.h"
#include "engine/audio/AudioOutput.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/engine/audio/AudioTestBase.h"

using namespace vorn;

namespace {

// The main scene's top objects that carry a component of `type`.
std::vector<const engine::SceneNode*> TopsWith(const engine::SceneTemplate& scene,
                                               const std::string& type) {
    std::vector<const engine::SceneNode*> found;
    for (const engine::SceneNode& node : scene.GetTopNodes()) {
        if (std::any_of(node.components.begin(), node.components.end(),
                        [&](const engine::SceneComponentNode& c) { return c.type == type; }))
            found.push_back(&node);
    }
    return found;
}

class MainSceneSoundsTest : public vorn::test::AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        AudioManager::Reset();
        Global::Reset();
        RegisterAppTypes();
    }
    void TearDown() override {
        AudioManager::Reset();
        Global::Reset();
        AudioTest::TearDown();
    }
};

TEST_F(MainSceneSoundsTest, EveryEffectOfTheAppIsFoundAndAMissingOneIsReported) {
    auto main = engine::Assets::GetScene("Main.json");
    const auto tops = TopsWith(*main, "AudioManager");
    ASSERT_EQ(tops.size(), 1u) << "the main scene holds one AudioManager";

    // Only that object, as the main scene builds it.
    engine::Scene* scene = engine::World::CreateScene("Main");
    auto only = std::make_shared<engine::SceneTemplate>(main->GetFile(),
                                                        std::vector<engine::SceneNode>{*tops[0]});
    ASSERT_NE(engine::SceneLoader::Instantiate(only, scene), nullptr);
    ASSERT_NE(AudioManager::instance(), nullptr);

    for (const std::string& name : AudioManager::kSoundNames) {
        SCOPED_TRACE(name);
        infos.clear();
        const int before = AudioManager::indice();
        Global::Sound(name);
        EXPECT_TRUE(infos.empty());
        EXPECT_EQ(AudioManager::indice(), before + 1);
    }
    EXPECT_GT(engine::AudioOutput::Get().GetPlayingCount(), 0u);
    EXPECT_TRUE(warnings.empty());

    infos.clear();
    Global::Sound("nao_existe");
    EXPECT_EQ(infos, std::vector<std::string>{"Sound not found!"});
}

}  // namespace
