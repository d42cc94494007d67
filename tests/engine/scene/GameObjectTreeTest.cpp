/*
 * Exercises the tree that scenes and game objects form: paths, sibling order, activation,
 * searching, reparenting and destruction. The fixture builds Root with children a, b, c and d in
 * scene Main, and the tests change that tree and check what it looks like afterwards. Scenes are
 * reached through static World calls, so a second scene made in a test takes part in searches
 * beside Main. Destroy only queues an object and the work is done during Frame, while
 * DestroyImmediate and UnloadScene take effect before they return.
 */
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakRef.h"
#include "tests/engine/EngineTestBase.h"

namespace {

using engine::GameObject;
using engine::Scene;
using engine::World;

// Turns a list of objects into their names in the same order, so one comparison checks both
// membership and order, and a failure prints readable names.
std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
    std::vector<std::string> names;
    for (const GameObject* o : objects) names.push_back(o->GetName());
    return names;
}

class GameObjectTreeTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = World::CreateScene("Main");
        root = scene->CreateObject("Root");
        for (const char* name : {"a", "b", "c", "d"}) root->CreateChild(name);
    }
    Scene* scene = nullptr;
    GameObject* root = nullptr;
};

TEST_F(GameObjectTreeTest, PathsNamesAndTags) {
    GameObject* leaf = root->FindChild("b")->CreateChild("leaf");
    EXPECT_EQ(leaf->GetPath(), "Root/b/leaf");
    EXPECT_EQ(leaf->GetScene(), scene);
    EXPECT_EQ(leaf->GetTag(), "Untagged");
    leaf->SetTag("Player");
    EXPECT_TRUE(leaf->CompareTag("Player"));
    EXPECT_EQ(World::FindWithTag("Player"), leaf);
    EXPECT_TRUE(leaf->IsChildOf(root));
    // An object counts as a child of itself, so a caller that means strictly below has to compare
    // the pointers as well.
    EXPECT_TRUE(leaf->IsChildOf(leaf));
    EXPECT_FALSE(root->IsChildOf(leaf));
}

TEST_F(GameObjectTreeTest, SiblingOrder) {
    struct Case {
        const char* name;
        std::size_t index;
        std::vector<std::string> order;
    };
    // The index is the place the object ends up in, counted after it has been taken out: removing
    // a leaves b, c, d, and inserting at 2 gives b, c, a, d.
    const Case cases[] = {
        {"a", 2, {"b", "c", "a", "d"}},   // forwards
        {"d", 0, {"d", "a", "b", "c"}},   // backwards
        {"b", 99, {"a", "c", "d", "b"}},  // clamped to the last place
        {"c", 2, {"a", "b", "c", "d"}},   // already there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to a, b, c, d.
        for (const char* name : {"a", "b", "c", "d"}) root->FindChild(name)->SetAsLastSibling();
        GameObject* moved = root->FindChild(c.name);
        moved->SetSiblingIndex(c.index);
        EXPECT_EQ(Names(root->GetChildren()), c.order);
        // GetSiblingIndex must report the clamped place, 3 for the request of 99, or GetChild
        // would not return the moved object.
        EXPECT_EQ(root->GetChild(moved->GetSiblingIndex()), moved);
    }
    root->FindChild("c")->SetAsFirstSibling();
    EXPECT_EQ(root->GetChild(0)->GetName(), "c");
    // Roots have an order too.
    GameObject* second = scene->CreateObject("Second");
    second->SetAsFirstSibling();
    EXPECT_EQ(Names(scene->GetRoots()), (std::vector<std::string>{"Second", "Root"}));
}

TEST_F(GameObjectTreeTest, ActiveInHierarchyFollowsEveryAncestor) {
    GameObject* b = root->FindChild("b");
    GameObject* leaf = b->CreateChild("leaf");
    EXPECT_TRUE(leaf->IsActiveInHierarchy());
    root->SetActive(false);
    // Switching an ancestor off leaves leaf's own flag alone; only its state in the hierarchy
    // changes.
    EXPECT_TRUE(leaf->IsActiveSelf());
    EXPECT_FALSE(leaf->IsActiveInHierarchy());
    // A child made under an inactive parent starts inactive in the hierarchy.
    EXPECT_FALSE(b->CreateChild("late")->IsActiveInHierarchy());
    b->SetActive(false);
    root->SetActive(true);
    // Root is active again, but b was switched off meanwhile, and one inactive ancestor is enough.
    EXPECT_FALSE(leaf->IsActiveInHierarchy());
    // Moving out from under the inactive parent activates it.
    leaf->SetParent(root);
    EXPECT_TRUE(leaf->IsActiveInHierarchy());
}

TEST_F(GameObjectTreeTest, FindLooksForActiveObjectsAcrossScenesDepthFirst) {
    // Main: Root/{a, b/{x}, c, d}; Extra: {x, y}. The first x depth first is Root/b/x.
    GameObject* deep = root->FindChild("b")->CreateChild("x");
    Scene* extra = World::CreateScene("Extra");
    GameObject* shallow = extra->CreateObject("x");
    extra->CreateObject("y");
    // Main is searched to its end before Extra, so the x two levels down in Main beats the root x
    // in Extra.
    EXPECT_EQ(GameObject::Find("x"), deep);
    EXPECT_EQ(World::Find("y")->GetScene(), extra);
    // This hides the x below b although that x's own flag is still on, so the search moves on to
    // Extra.
    root->FindChild("b")->SetActive(false);
    EXPECT_EQ(GameObject::Find("x"), shallow);
    shallow->SetActive(false);
    EXPECT_EQ(GameObject::Find("x"), nullptr);
    EXPECT_EQ(World::FindScene("Extra"), extra);
    // An active y exists, but a search on a scene stays inside that scene.
    EXPECT_EQ(scene->Find("y"), nullptr);
}

TEST_F(GameObjectTreeTest, ReparentingAcrossScenesMovesTheSubtree) {
    Scene* extra = World::CreateScene("Extra");
    GameObject* host = extra->CreateObject("Host");
    GameObject* b = root->FindChild("b");
    GameObject* leaf = b->CreateChild("leaf");
    // Only b is moved by hand; leaf below it must follow, both in its scene and in its path.
    b->SetParent(host);
    EXPECT_EQ(leaf->GetScene(), extra);
    EXPECT_EQ(leaf->GetPath(), "Host/b/leaf");
    EXPECT_EQ(Names(root->GetChildren()), (std::vector<std::string>{"a", "c", "d"}));
    // To the top of its (new) scene.
    b->SetParent(nullptr);
    EXPECT_EQ(Names(extra->GetRoots()), (std::vector<std::string>{"Host", "b"}));
}

TEST_F(GameObjectTreeTest, MisuseIsLoggedWithThePathAndChangesNothing) {
    GameObject* b = root->FindChild("b");
    GameObject* leaf = b->CreateChild("leaf");

    // Accepting this would make a cycle, with b both above and below leaf, so the call is refused
    // and the old parent kept.
    b->SetParent(leaf);  // below itself
    EXPECT_TRUE(ErrorLogged("Root/b"));
    EXPECT_EQ(b->GetParent(), root);

    // Emptied before each further step so that an earlier message cannot satisfy the next check.
    errors.clear();
    b->SetParent(b);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(b->GetParent(), root);

    errors.clear();
    EXPECT_EQ(root->GetChild(17), nullptr);
    EXPECT_TRUE(ErrorLogged("Root"));

    errors.clear();
    EXPECT_EQ(scene->GetRoot(5), nullptr);
    EXPECT_EQ(root->GetComponentAt(9), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(GameObjectTreeTest, WeakReferencesReportDestroyedObjects) {
    GameObject* b = root->FindChild("b");
    GameObject* leaf = b->CreateChild("leaf");
    engine::WeakRef<GameObject> refB = b;
    engine::WeakRef<GameObject> refLeaf = leaf;
    engine::WeakRef<engine::RectTransform> refTransform = leaf->GetTransform();
    engine::WeakRef<GameObject> copy = refLeaf;
    EXPECT_TRUE(copy == refLeaf);

    // Deferred: everything still works until the end of the frame.
    engine::Object::Destroy(b);
    EXPECT_TRUE(b->IsDestroyPending());
    EXPECT_TRUE(refB && refLeaf && refTransform);
    // Only b is queued; leaf goes with it, so the count is 1 and not 2.
    EXPECT_EQ(World::GetPendingDestroyCount(), 1u);
    EXPECT_EQ(root->GetChildCount(), 4u);
    Frame();
    EXPECT_FALSE(refB);
    EXPECT_FALSE(refLeaf.IsAlive());
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_EQ(refTransform.Get(), nullptr);
    EXPECT_EQ(Names(root->GetChildren()), (std::vector<std::string>{"a", "c", "d"}));

    // At once.
    engine::WeakRef<GameObject> refA = root->FindChild("a");
    engine::Object::DestroyImmediate(refA.Get());
    EXPECT_FALSE(refA);
    EXPECT_EQ(root->GetChildCount(), 2u);

    // Destroying a destroyed reference's target is harmless.
    engine::Object::Destroy(refA.Get());
    // Get returns null for the dead reference, so this call and the one above receive null, and
    // neither may log an error.
    engine::Object::DestroyImmediate(refA.Get());
    EXPECT_TRUE(errors.empty());
}

TEST_F(GameObjectTreeTest, UnloadingASceneDestroysItsObjects) {
    Scene* extra = World::CreateScene("Extra");
    engine::WeakRef<GameObject> inExtra = extra->CreateObject("x")->CreateChild("y");
    EXPECT_EQ(World::GetSceneCount(), 2u);
    World::UnloadScene(extra);
    EXPECT_FALSE(inExtra);
    EXPECT_EQ(World::GetSceneCount(), 1u);
    EXPECT_EQ(World::GetScene(0), scene);
    World::UnloadScene(extra);  // no longer loaded
    EXPECT_FALSE(errors.empty());
}

}  // namespace
