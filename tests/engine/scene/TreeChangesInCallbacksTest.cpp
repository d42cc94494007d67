/*
 * Destroys, switches off or moves objects from inside their own callbacks and checks which events
 * still arrive, and in what order. A Recorder writes its event before it runs the test's action,
 * so events caused by an action follow the one that set it off. Recorders share the fixture's
 * journal, which is cleared after set-up and again wherever a test prepares a state first. Weak
 * references show whether an object is really gone, as a plain pointer could not be asked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakRef.h"
#include "tests/engine/EngineTestBase.h"
#include "tests/engine/scene/Recorder.h"

namespace {

using engine::GameObject;
using engine::Object;
using engine::WeakRef;
using engine::World;
using vorn::test::Recorder;
using Journal = std::vector<std::string>;

// For tests that care how often an event came but not about the full order. The result is a signed
// long, so it compares cleanly with plain integer literals.
long Count(const Journal& journal, const std::string& entry) {
    return std::count(journal.begin(), journal.end(), entry);
}

// Handlers that destroy or move objects while the engine walks the tree or
// the list of behaviours: nothing is called after its object is gone, nothing
// is called twice, and every OnEnable is matched by an OnDisable.
class TreeChangesInCallbacksTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = World::CreateScene("Main");
        // Root/{a, b, c}, each with a recorder of the same name.
        root = scene->CreateObject("Root");
        // recorders[0], [1] and [2] belong to a, b and c, which is also their order as siblings
        // and the order in which the walks below visit them.
        for (const char* name : {"a", "b", "c"}) {
            recorders.push_back(root->CreateChild(name)->AddComponent<Recorder>(name, &journal));
        }
        // Adding a component to an active object already runs its first callbacks, and those
        // entries would otherwise lead every expected journal.
        journal.clear();
    }
    engine::Scene* scene = nullptr;
    GameObject* root = nullptr;
    std::vector<Recorder*> recorders;
    Journal journal;
};

// c's events are nested inside a's handler, ahead of b's. When the walk comes to where c stood, it
// must neither call it again nor skip b.
TEST_F(TreeChangesInCallbacksTest, DestroyingALaterSiblingDuringDeactivation) {
    WeakRef<GameObject> c = root->FindChild("c");
    recorders[0]->onDisable = [&](Recorder&) { Object::DestroyImmediate(c.Get()); };
    root->SetActive(false);
    EXPECT_FALSE(c);
    EXPECT_EQ(journal, (Journal{"a.OnDisable", "c.OnDisable", "c.OnDestroy", "b.OnDisable"}));
    EXPECT_EQ(root->GetChildCount(), 2u);
}

// OnDisable still comes between OnEnable and OnDestroy, though the object dies inside the very
// call that enabled it, and the walk goes on to b and c.
TEST_F(TreeChangesInCallbacksTest, DestroyingTheObjectBeingActivated) {
    root->SetActive(false);
    journal.clear();
    WeakRef<GameObject> a = root->FindChild("a");
    recorders[0]->onEnable = [](Recorder& self) { Object::DestroyImmediate(self.GetGameObject()); };
    root->SetActive(true);
    EXPECT_FALSE(a);
    EXPECT_EQ(journal,
              (Journal{"a.OnEnable", "a.OnDisable", "a.OnDestroy", "b.OnEnable", "c.OnEnable"}));
}

TEST_F(TreeChangesInCallbacksTest, DeactivatingTheRootFromInsideItsActivation) {
    root->SetActive(false);
    journal.clear();
    // When this runs, a and b are enabled and c has not been reached. The nested call has to undo
    // the first two, and the outer walk must then notice that the root is off and leave c alone.
    recorders[1]->onEnable = [this](Recorder&) { root->SetActive(false); };
    root->SetActive(true);
    for (const char* name : {"a", "b", "c"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Count(journal, std::string(name) + ".OnEnable"),
                  Count(journal, std::string(name) + ".OnDisable"));
    }
    EXPECT_EQ(Count(journal, "c.OnEnable"), 0);
    EXPECT_FALSE(root->FindChild("c")->IsActiveInHierarchy());
    EXPECT_EQ(World::GetEnabledBehaviourCount(), 0u);
}

// The walk has to judge each object by where it is when its turn comes. b ends under an active
// root and is enabled exactly once, whether by the move or by the walk.
TEST_F(TreeChangesInCallbacksTest, ReparentingALaterSiblingDuringActivation) {
    GameObject* shelf = scene->CreateObject("Shelf");
    shelf->SetActive(false);
    root->SetActive(false);
    journal.clear();
    // While a wakes, c moves under the inactive shelf and b moves to another active root.
    GameObject* other = scene->CreateObject("Other");
    recorders[0]->onEnable = [&](Recorder&) {
        root->FindChild("c")->SetParent(shelf);
        root->FindChild("b")->SetParent(other);
    };
    root->SetActive(true);
    EXPECT_EQ(journal, (Journal{"a.OnEnable", "b.OnEnable"}));
    EXPECT_EQ(Count(journal, "c.OnEnable"), 0);
    shelf->SetActive(true);
    // c's own flag was on all along and only the shelf held it back, so waking the shelf delivers
    // the OnEnable that was withheld.
    EXPECT_EQ(journal.back(), "c.OnEnable");
}

TEST_F(TreeChangesInCallbacksTest, DestroyingDuringUpdateStopsLaterUpdates) {
    // Gets the one-time start events out of the way, so that the next frame's journal holds
    // nothing but updates and what the handlers cause.
    Frame();
    journal.clear();
    // a destroys c (not yet updated) and itself; b is untouched.
    recorders[0]->onUpdate = [&](Recorder& self) {
        Object::DestroyImmediate(root->FindChild("c"));
        // Removes only the recorder and not its object a. It also loses its LateUpdate for this
        // frame, while b gets both calls.
        Object::DestroyImmediate(&self);
    };
    Frame();
    EXPECT_EQ(journal, (Journal{"a.Update", "c.OnDisable", "c.OnDestroy", "a.OnDisable",
                                "a.OnDestroy", "b.Update", "b.LateUpdate"}));
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (Journal{"b.Update", "b.LateUpdate"}));
}

TEST_F(TreeChangesInCallbacksTest, DestroyingTheParentFromAChildsHandler) {
    WeakRef<GameObject> rootRef = root;
    // The handler belongs to b, a child of root, so the component is destroyed while its own
    // Update is still running.
    recorders[1]->onUpdate = [this](Recorder&) { Object::DestroyImmediate(root); };
    Frame();
    EXPECT_FALSE(rootRef);
    EXPECT_EQ(Count(journal, "a.OnDestroy"), 1);
    EXPECT_EQ(Count(journal, "c.OnDestroy"), 1);
    // c was enabled when the walk began but was gone before its turn.
    EXPECT_EQ(Count(journal, "c.Update"), 0);
    EXPECT_EQ(scene->GetRootCount(), 0u);
}

// Destroy only queues the object and the frame carries it out. b is queued while that queue is
// being worked through and must still go in the same frame, leaving c as the only child.
TEST_F(TreeChangesInCallbacksTest, DeferredDestroyAskedForByOnDestroyRunsTheSameFrame) {
    recorders[0]->onDestroy = [this](Recorder&) { Object::Destroy(root->FindChild("b")); };
    Object::Destroy(root->FindChild("a"));
    Frame();
    EXPECT_EQ(Count(journal, "a.OnDestroy"), 1);
    EXPECT_EQ(Count(journal, "b.OnDestroy"), 1);
    EXPECT_EQ(root->GetChildCount(), 1u);
}

// Goes away before AddComponent can hand it back, so the caller has to be given null and not a
// dangling pointer.
class SelfDestroying : public engine::Behaviour {
    VORN_COMPONENT(SelfDestroying, Behaviour)

  protected:
    void Awake() override { Object::DestroyImmediate(this); }
};

TEST_F(TreeChangesInCallbacksTest, AComponentThatDestroysItselfInAwakeIsNotReturned) {
    EXPECT_EQ(root->AddComponent<SelfDestroying>(), nullptr);
    EXPECT_EQ(root->GetComponent<SelfDestroying>(), nullptr);

    GameObject* sleeping = root->CreateChild("sleeping");
    sleeping->SetActive(false);
    // Awake waits while the object is inactive, so this pointer is good and the action can be set
    // before it runs.
    auto* r = sleeping->AddComponent<Recorder>("r", &journal);
    r->onAwake = [](Recorder& self) { Object::DestroyImmediate(&self); };
    sleeping->SetActive(true);
    // The component never got as far as being enabled, so neither OnEnable nor OnDisable appears.
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnDestroy"}));
    EXPECT_EQ(sleeping->GetComponent<Recorder>(), nullptr);
}

// By the time OnDisable runs, a is already marked as being destroyed. The two calls that create
// something return null, and the move leaves c without children.
TEST_F(TreeChangesInCallbacksTest, NothingCanBeAddedToAnObjectBeingDestroyed) {
    GameObject* a = root->FindChild("a");
    GameObject* c = root->FindChild("c");
    GameObject* made = nullptr;
    Recorder* added = nullptr;
    recorders[0]->onDisable = [&](Recorder& self) {
        made = self.GetGameObject()->CreateChild("late");
        added = self.GetGameObject()->AddComponent<Recorder>("late", &journal);
        self.GetGameObject()->SetParent(c);  // moving out of the destruction is refused too
    };
    Object::DestroyImmediate(a);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(c->GetChildCount(), 0u);
    // One error for each refused call: the child, the component and the move.
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_TRUE(ErrorLogged("Root/a"));
}

}  // namespace
