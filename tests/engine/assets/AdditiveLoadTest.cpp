#include <gtest/gtest.h>

#include "engine/assets/SceneLoadOperation.h"
#include "tests/engine/assets/SceneTestBase.h"

namespace vorn::test {
namespace {

TEST_F(SceneTest, AdditiveLoadProgressesOverFramesAndCompletes) {
    engine::SceneLoader::SetObjectsPerFrame(3);
    engine::Scene* main = engine::SceneLoader::Load("Main.json");
    auto operation = engine::SceneLoader::LoadSceneAdditive("Content.json");
    int completions = 0;
    operation->onCompleted = [&](engine::SceneLoadOperation& done) {
        ++completions;
        EXPECT_TRUE(done.IsDone());
    };
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(operation->GetProgress(), 0.f);
    EXPECT_EQ(operation->GetScene(), nullptr);

    // Read, then 10 objects 3 a frame (4 frames), then finish: 6 frames.
    std::vector<float> progress;
    int frames = 0;
    while (!operation->IsDone() && frames < 20) {
        Frame();
        ++frames;
        progress.push_back(operation->GetProgress());
        if (!operation->IsDone()) {
            // Nothing wakes, and nothing is found, before the load ends.
            EXPECT_EQ(ProbeAwakeCount(), 2) << "frame " << frames;
            EXPECT_EQ(engine::GameObject::Find("Content"), nullptr);
        }
    }
    EXPECT_EQ(frames, 6);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_LT(progress.front(), 0.5f);
    EXPECT_EQ(progress.back(), 1.f);
    ASSERT_FALSE(operation->HasFailed()) << operation->GetError();
    EXPECT_EQ(completions, 1);

    engine::Scene* content = operation->GetScene();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->GetName(), "Content");
    EXPECT_EQ(engine::World::GetSceneCount(), 2u);
    EXPECT_EQ(engine::World::GetScene(0), main);
    engine::GameObject* root = engine::GameObject::Find("Content");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetChildCount(), 9u);
    auto* probe = root->GetComponent<CallProbe>();
    EXPECT_EQ(probe->target.Get(), root->FindChild("Item8"));
    EXPECT_EQ(ProbeAwakeCount(), 2 + 10);

    Frame();
    EXPECT_EQ(completions, 1);
}

TEST_F(SceneTest, AFailedAdditiveLoadReportsAndUnloadsItsScene) {
    engine::SceneLoader::SetObjectsPerFrame(1);
    WriteScene("Broken.json", R"({"objects": [
        {"name": "A"}, {"name": "B"},
        {"name": "C", "components": [{"type": "CallProbe", "target": "Nope"}]}]})");
    auto operation = engine::SceneLoader::LoadSceneAdditive("Broken.json");
    bool called = false;
    operation->onCompleted = [&](engine::SceneLoadOperation&) { called = true; };
    for (int i = 0; i < 10 && !operation->IsDone(); ++i) {
        Frame();
        if (!operation->IsDone()) {
            EXPECT_EQ(engine::World::GetSceneCount(), 1u);
        }
    }
    ASSERT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->HasFailed());
    EXPECT_TRUE(called);
    EXPECT_NE(operation->GetError().find("scenes/Broken.json: C: CallProbe.target"),
              std::string::npos)
        << operation->GetError();
    EXPECT_EQ(operation->GetScene(), nullptr);
    EXPECT_EQ(engine::World::GetSceneCount(), 0u);
    EXPECT_EQ(ProbeAwakeCount(), 0);
    EXPECT_TRUE(ErrorLogged("scenes/Broken.json"));
}

TEST_F(SceneTest, AnAdditiveLoadOfAMissingFileFailsAtItsFirstFrame) {
    auto operation = engine::SceneLoader::LoadSceneAdditive("Missing.json");
    Frame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_TRUE(operation->HasFailed());
    EXPECT_NE(operation->GetError().find("scenes/Missing.json"), std::string::npos);
    EXPECT_EQ(engine::World::GetSceneCount(), 0u);
}

TEST_F(SceneTest, UnloadingTheSceneWhileItLoadsFailsTheLoad) {
    engine::SceneLoader::SetObjectsPerFrame(2);
    auto operation = engine::SceneLoader::LoadSceneAdditive("Content.json");
    Frame();
    Frame();
    ASSERT_EQ(engine::World::GetSceneCount(), 1u);
    engine::World::UnloadScene(engine::World::GetScene(0));
    for (int i = 0; i < 10 && !operation->IsDone(); ++i) Frame();
    EXPECT_TRUE(operation->HasFailed());
    EXPECT_NE(operation->GetError().find("unloaded while loading"), std::string::npos);
    EXPECT_EQ(ProbeAwakeCount(), 0);
}

}  // namespace
}  // namespace vorn::test
