/*
 * Pins down the order in which components receive their lifecycle calls. Recorder components,
 * given a name and a pointer to the fixture's journal, append entries such as r.Awake, and each
 * test compares the journal with an expected sequence or counts entries in it. Awake, OnEnable and
 * OnDisable are journaled as soon as something is added or switched, while Start, Update and
 * LateUpdate need a call to Frame. Several tests clear the journal after their set-up so that only
 * the calls under test remain.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/WeakRef.h"
#include "tests/engine/EngineTestBase.h"
#include "tests/engine/scene/Recorder.h"

namespace {

using engine::GameObject;
using engine::Object;
using engine::World;
using vorn::test::Recorder;
using Journal = std::vector<std::string>;

class LifecycleTest : public vorn::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = World::CreateScene("Main");
    }
    engine::Scene* scene = nullptr;
    Journal journal;
};

TEST_F(LifecycleTest, AddedToAnActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    GameObject* o = scene->CreateObject("O");
    o->AddComponent<Recorder>("r", &journal);
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable"}));
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (Journal{"r.Start", "r.Update", "r.LateUpdate"}));
    journal.clear();
    Frame();
    EXPECT_EQ(journal, (Journal{"r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, AnInactiveObjectWakesItsComponentsWhenActivated) {
    GameObject* o = scene->CreateObject("O");
    o->SetActive(false);
    // Added while the object is inactive, so not even Awake runs, and a frame does not change
    // that.
    auto* r = o->AddComponent<Recorder>("r", &journal);
    Frame();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(r->IsActiveAndEnabled());

    // Switched on, off and on again before a frame runs: Awake comes with the first activation,
    // but Start waits for Frame and so follows the second OnEnable.
    o->SetActive(true);
    o->SetActive(false);
    o->SetActive(true);
    Frame();
    // Awake and Start once; enable and disable each time.
    EXPECT_EQ(journal, (Journal{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable", "r.Start",
                                "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationReachesTheSubtreeParentsFirst) {
    // A/{B/{C}, D (inactive itself)}
    GameObject* a = scene->CreateObject("A");
    a->SetActive(false);
    GameObject* b = a->CreateChild("B");
    GameObject* c = b->CreateChild("C");
    GameObject* d = a->CreateChild("D");
    d->SetActive(false);
    a->AddComponent<Recorder>("A1", &journal);
    a->AddComponent<Recorder>("A2", &journal);
    b->AddComponent<Recorder>("B", &journal);
    c->AddComponent<Recorder>("C", &journal);
    d->AddComponent<Recorder>("D", &journal);

    // Each component gets Awake and OnEnable together before the next one is woken, so A2 is still
    // asleep during A1.OnEnable. D keeps its own inactive flag and therefore journals nothing.
    a->SetActive(true);
    EXPECT_EQ(journal, (Journal{"A1.Awake", "A1.OnEnable", "A2.Awake", "A2.OnEnable", "B.Awake",
                                "B.OnEnable", "C.Awake", "C.OnEnable"}));
    journal.clear();
    a->SetActive(false);
    EXPECT_EQ(journal, (Journal{"A1.OnDisable", "A2.OnDisable", "B.OnDisable", "C.OnDisable"}));
    EXPECT_FALSE(c->IsActiveInHierarchy());
}

TEST_F(LifecycleTest, EnabledFlagGatesEnableStartAndUpdate) {
    GameObject* o = scene->CreateObject("O");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>("r", &journal);
    r->SetEnabled(false);
    o->SetActive(true);  // wakes, but a disabled behaviour is not enabled
    Frame();
    EXPECT_EQ(journal, (Journal{"r.Awake"}));
    // Start waits for the first frame in which the behaviour is enabled, not for waking.
    EXPECT_FALSE(r->HasStarted());

    journal.clear();
    r->SetEnabled(true);
    r->SetEnabled(true);  // no change, no event
    Frame();
    r->SetEnabled(false);
    Frame();
    EXPECT_EQ(journal,
              (Journal{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.OnDisable"}));
    EXPECT_EQ(World::GetEnabledBehaviourCount(), 0u);
}

TEST_F(LifecycleTest, DestroyDisablesThenDestroys) {
    GameObject* parent = scene->CreateObject("P");
    parent->AddComponent<Recorder>("P", &journal);
    parent->CreateChild("C")->AddComponent<Recorder>("C", &journal);
    GameObject* sleeping = parent->CreateChild("S");
    sleeping->SetActive(false);
    sleeping->AddComponent<Recorder>("S", &journal);  // never woken: no OnDestroy
    journal.clear();

    // The queued object still takes part in the coming frame, Start included; its destruction
    // follows LateUpdate.
    Object::Destroy(parent);
    EXPECT_TRUE(journal.empty());
    Frame();
    // The whole subtree is disabled before the first OnDestroy, so C is already disabled when
    // P.OnDestroy runs.
    EXPECT_EQ(journal,
              (Journal{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate",
                       "P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}));
    EXPECT_EQ(scene->GetRootCount(), 0u);
    EXPECT_EQ(World::GetEnabledBehaviourCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
    GameObject* o = scene->CreateObject("O");
    auto* r = o->AddComponent<Recorder>("r", &journal);
    engine::WeakRef<Recorder> ref = r;
    journal.clear();
    Object::DestroyImmediate(r);
    EXPECT_EQ(journal, (Journal{"r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    // The one component left is the RectTransform.
    EXPECT_EQ(o->GetComponentCount(), 1u);

    // The transform goes only with its object.
    Object::DestroyImmediate(o->GetTransform());
    // The deferred call must be refused like the immediate one; the frame after it gives a queued
    // destruction its chance to act before the checks.
    Object::Destroy(o->GetTransform());
    Frame();
    EXPECT_TRUE(ErrorLogged("O.RectTransform"));
    EXPECT_NE(o->GetTransform(), nullptr);
    EXPECT_TRUE(o->GetTransform()->IsAlive());
}

TEST_F(LifecycleTest, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
    GameObject* o = scene->CreateObject("Thrower");
    auto* bad = o->AddComponent<Recorder>("bad", &journal);
    o->AddComponent<Recorder>("good", &journal);
    bad->onUpdate = [](Recorder&) { throw std::runtime_error("boom"); };
    journal.clear();
    Frame();
    Frame();
    // The exception does not take bad out of use: it still gets LateUpdate in both frames, and
    // good, added after it, still gets both updates. The logged text joins the component's path,
    // the handler and the exception's message.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "good.Update"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "bad.LateUpdate"), 2);
    EXPECT_TRUE(ErrorLogged("Thrower.Recorder Update: boom"));
}

TEST_F(LifecycleTest, ABehaviourAddedDuringUpdateStartsNextFrame) {
    GameObject* o = scene->CreateObject("O");
    auto* spawner = o->AddComponent<Recorder>("spawner", &journal);
    spawner->onUpdate = [this](Recorder& self) {
        self.onUpdate = nullptr;
        self.GetGameObject()->AddComponent<Recorder>("late", &journal);
    };
    journal.clear();
    Frame();
    // The new behaviour wakes inside the running update but gets no Start, Update or LateUpdate in
    // this frame.
    EXPECT_EQ(journal, (Journal{"spawner.Start", "spawner.Update", "late.Awake", "late.OnEnable",
                                "spawner.LateUpdate"}));
    journal.clear();
    Frame();
    // Starts run before the updates, so late.Start comes ahead of spawner.Update.
    EXPECT_EQ(journal, (Journal{"late.Start", "spawner.Update", "late.Update", "spawner.LateUpdate",
                                "late.LateUpdate"}));
}

TEST_F(LifecycleTest, StartsThatEnableOthersStartThemTheSameFrame) {
    GameObject* o = scene->CreateObject("O");
    auto* second = o->AddComponent<Recorder>("second", &journal);
    // Switching it off here costs it its place: when first's Start enables it again it is updated
    // after first, although it was added before it.
    second->SetEnabled(false);
    auto* first = o->AddComponent<Recorder>("first", &journal);
    first->onStart = [second](Recorder&) { second->SetEnabled(true); };
    journal.clear();
    Frame();
    // The start phase also picks up behaviours enabled while it is running, so second.Start still
    // comes before first.Update. There is no second.Awake because it woke when it was added.
    EXPECT_EQ(journal, (Journal{"first.Start", "second.OnEnable", "second.Start", "first.Update",
                                "second.Update", "first.LateUpdate", "second.LateUpdate"}));
}

}  // namespace
