// Frame-driven tweens on the virtual clock, playing and posing clips with a
// completion, and emptying containers.

#include "client/ui/TweenExtensions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/ui/AnimExtensions.h"
#include "client/ui/TreeExtensions.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/client/ui/ScreenTreeFixture.h"

namespace vorn::test {
namespace {

// Thirty of these frames make up the one second that the longer tweens below run for, while
// twenty-nine reach only about 0.967 s.
constexpr double kFrame30 = 1.0 / 30;

// One tweened property, seen as four numbers so that every kind compares alike.
struct TweenKind {
    const char* name;
    // Takes the transform to tween, the time in seconds and the completion to run at the end.
    std::function<void(engine::RectTransform*, float, std::function<void()>)> start;
    // Has to return its numbers in the same count and order as origin and target, because the
    // vectors are compared as a whole.
    std::function<std::vector<float>(const engine::RectTransform&)> read;
    // The property's value on the fixture's untouched object. The test asserts it before starting
    // the tween, so an incomplete reset after an earlier kind shows up here rather than as a wrong
    // end value.
    std::vector<float> origin;
    std::vector<float> target;
    // World rotations read back through the parent's: equal up to rounding.
    bool exact = true;
};

// Checks the end value of a tween: plain equality for exact kinds, otherwise within 1e-6 for each
// component.
void ExpectAt(const TweenKind& kind, const std::vector<float>& value) {
    if (kind.exact) {
        EXPECT_EQ(value, kind.target);
        return;
    }
    // A failed assertion returns from this helper only, before the loop can index past the end of
    // the target; the calling test carries on.
    ASSERT_EQ(value.size(), kind.target.size());
    for (std::size_t i = 0; i < value.size(); ++i) EXPECT_NEAR(value[i], kind.target[i], 1e-6);
}

std::vector<float> V3(engine::Vector3 v) {
    return {v.x, v.y, v.z};
}
std::vector<float> Q(const engine::Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}

// Builds the table that the landing test walks through. The origins match a 100 x 100 child at the
// centre of a 720 x 1280 root, so a change to the fixture's layout has to be repeated here.
std::vector<TweenKind> Kinds() {
    using engine::Quaternion;
    using engine::RectTransform;
    using engine::Vector3;
    // The rotation lambdas capture this by value, since they are called after this function has
    // returned.
    const Quaternion turn = Quaternion::Euler(0, 0, 90);
    return {
        {"MoveTo",
         [](RectTransform* t, float time, auto call) {
             // World coordinates: measured from the parent's centre at (360, 640), this target is
             // (-60, -550), so a tween that wrote the local position instead would miss it.
             CoreExtension::MoveTo(t, {300, 90, 0}, time, call);
         },
         [](const RectTransform& t) { return V3(t.GetPosition()); }, V3({360, 640, 0}),
         V3({300, 90, 0})},
        {"MoveToL",
         [](RectTransform* t, float time, auto call) {
             // Relative to the parent's centre, so the object ends at world (330, 700).
             CoreExtension::MoveToL(t, {-30, 60, 0}, time, call);
         },
         [](const RectTransform& t) { return V3(t.GetLocalPosition()); }, V3({0, 0, 0}),
         V3({-30, 60, 0})},
        {"ScaleTo",
         [](RectTransform* t, float time, auto call) {
             // One axis grows, one shrinks and z stays at 1, so a tween that scaled all axes alike
             // would fail.
             CoreExtension::ScaleTo(t, {3, 0.5f, 1}, time, call);
         },
         [](const RectTransform& t) { return V3(t.GetLocalScale()); }, V3({1, 1, 1}),
         V3({3, 0.5f, 1})},
        {"RectScaleTo",
         [](RectTransform* t, float time, auto call) {
             CoreExtension::RectScaleTo(t, {400, 40}, time, call);
         },
         [](const RectTransform& t) {
             return std::vector<float>{t.GetSizeDelta().x, t.GetSizeDelta().y};
         },
         {100, 100},
         {400, 40}},
        {"RotateTo",
         [turn](RectTransform* t, float time, auto call) {
             // A world rotation, which is why this kind is marked as not exact.
             CoreExtension::RotateTo(t, turn, time, call);
         },
         [](const RectTransform& t) { return Q(t.GetRotation()); }, Q(Quaternion::Identity()),
         Q(turn), false},
        {"RotateToL",
         [turn](RectTransform* t, float time, auto call) {
             CoreExtension::RotateToL(t, turn, time, call);
         },
         [](const RectTransform& t) { return Q(t.GetLocalRotation()); }, Q(Quaternion::Identity()),
         Q(turn)},
    };
}

class TweenTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = engine::World::CreateScene("Tweens");
        engine::GameObject* top = scene->CreateObject("Top");
        top->GetTransform()->SetRootRect({720, 1280}, 1.f);
        // At the root's centre: world (360, 640), local (0, 0).
        target = top->CreateChild("Target")->GetTransform();
    }
    void TearDown() override {
        // The scene goes before the base fixture is torn down, the reverse of the order in SetUp.
        engine::World::Reset();
        EngineTest::TearDown();
    }

    engine::Scene* scene = nullptr;
    engine::RectTransform* target = nullptr;
};

TEST_F(TweenTest, AOneSecondTweenAt30FpsLandsOnItsTargetAndCallsBackOnce) {
    // The kinds share one target object, so each pass must leave it as it found it.
    for (const TweenKind& kind : Kinds()) {
        SCOPED_TRACE(kind.name);
        ASSERT_EQ(kind.read(*target), kind.origin);
        int calls = 0;
        // The completion holds the counter by reference, and the counter lives only for this pass
        // of the loop, so the tween has to be over before the pass ends.
        kind.start(target, 1.f, [&] { ++calls; });
        std::vector<std::vector<float>> seen;
        for (int frame = 1; frame <= 29; ++frame) {
            Frame(kFrame30);
            seen.push_back(kind.read(*target));
        }
        EXPECT_EQ(calls, 0);
        // Every frame moved it, and only partway.
        for (std::size_t i = 0; i < seen.size(); ++i) {
            EXPECT_NE(seen[i], kind.origin) << "frame " << i + 1;
            EXPECT_NE(seen[i], kind.target) << "frame " << i + 1;
            // Neighbouring frames must differ too, so a tween that stalls for a frame and catches
            // up later fails.
            if (i > 0) {
                EXPECT_NE(seen[i], seen[i - 1]) << "frame " << i + 1;
            }
        }
        Frame(kFrame30);
        ExpectAt(kind, kind.read(*target));
        EXPECT_EQ(calls, 1);
        // Two frames beyond the end: a finished tween must neither move its target again nor
        // repeat its completion.
        Frame(kFrame30);
        Frame(kFrame30);
        ExpectAt(kind, kind.read(*target));
        EXPECT_EQ(calls, 1);

        // Back where it started for the next kind.
        target->SetLocalPosition({0, 0, 0});
        target->SetLocalScale({1, 1, 1});
        target->SetSizeDelta({100, 100});
        // The parent never turns or moves, so resetting the local rotation and position also
        // restores the world values that RotateTo and MoveTo start from.
        target->SetLocalRotation(engine::Quaternion::Identity());
    }
}

TEST_F(TweenTest, VectorTweensAreLinearWithoutEasing) {
    CoreExtension::MoveToL(target, {300, -90, 30}, 1.f);
    for (int frame = 1; frame <= 30; ++frame) {
        Frame(kFrame30);
        // The share of the second that has passed: at frame 15 it is 0.5, which puts the object at
        // (150, -45, 15).
        const float p = static_cast<float>(frame) / 30.f;
        SCOPED_TRACE(frame);
        EXPECT_NEAR(target->GetLocalPosition().x, 300.f * p, 1e-2);
        EXPECT_NEAR(target->GetLocalPosition().y, -90.f * p, 1e-2);
        EXPECT_NEAR(target->GetLocalPosition().z, 30.f * p, 1e-2);
    }
}

TEST_F(TweenTest, UnevenFramesStillEndOnTheFrameThatReachesTheTime) {
    int calls = 0;
    CoreExtension::ScaleTo(target, {2, 2, 2}, 0.5f, [&] { ++calls; });
    Frame(0.3);
    // 0.3 of 0.5 s is 60 % of the way from 1 to 2.
    EXPECT_NEAR(target->GetLocalScale().x, 1.6f, 1e-4);
    // 0.3 + 0.4 passes the end: clamped onto the target.
    Frame(0.4);
    // Without the clamp, 0.7 / 0.5 = 1.4 would carry the scale on to 2.4.
    EXPECT_EQ(target->GetLocalScale(), (engine::Vector3{2, 2, 2}));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, AZeroTimeTweenLandsInTheFirstFrame) {
    int calls = 0;
    CoreExtension::RectScaleTo(target, {10, 20}, 0.f, [&] { ++calls; });
    // Even with no time to run, the completion waits for a frame and is not called from inside
    // RectScaleTo.
    EXPECT_EQ(calls, 0);
    Frame(kFrame30);
    EXPECT_EQ(target->GetSizeDelta(), (engine::Vector2{10, 20}));
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, ATweenWhoseTransformIsDestroyedStopsWithoutCallingBack) {
    int calls = 0;
    CoreExtension::MoveTo(target, {50, 50, 0}, 0.2f, [&] { ++calls; });
    Frame(0.1);
    // The tween is halfway here. The target pointer is not used after this, and the two frames
    // that follow would have taken the tween past its 0.2 s.
    engine::Object::DestroyImmediate(target->GetGameObject());
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TweenTest, TwoTweensOnOnePropertyBothRunTheirCourse) {
    std::vector<std::string> ends;
    CoreExtension::MoveToL(target, {100, 0, 0}, 0.2f, [&] { ends.push_back("first"); });
    // Starting this tween does not cancel the first one: both keep their own time and completion.
    // In the last frame only this one is still writing, so the object ends on its target, with
    // nothing left of the first one's x of 100.
    CoreExtension::MoveToL(target, {0, 100, 0}, 0.4f, [&] { ends.push_back("second"); });
    Frame(0.2);
    EXPECT_EQ(ends, (std::vector<std::string>{"first"}));
    Frame(0.2);
    EXPECT_EQ(ends, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(target->GetLocalPosition(), (engine::Vector3{0, 100, 0}));
}

TEST_F(TweenTest, ANullTransformIsLogged) {
    int calls = 0;
    CoreExtension::ScaleTo(nullptr, {1, 1, 1}, 1.f, [&] { ++calls; });
    Frame();
    EXPECT_TRUE(ErrorLogged("ScaleTo"));
    // With no transform the completion is dropped, unlike Anim below, which still runs it when
    // there is no player or clip.
    EXPECT_EQ(calls, 0);
}

// ---- Emptying containers

// Notes its object's name when destroyed.
class DestroyProbe : public engine::Component {
    VORN_COMPONENT(DestroyProbe, engine::Component)

  public:
    DestroyProbe() = default;
    // Static because the probes are gone by the time the test reads the names. It outlives each
    // round, so it has to be cleared before the next one.
    static inline std::vector<std::string> destroyed;

  protected:
    void OnDestroy() override { destroyed.push_back(GetName()); }
};

TEST_F(TweenTest, ClearChildsWaitsForTheEndOfTheFrameClearChildsImediateDoesNot) {
    engine::GameObject* list = target->GetGameObject();
    // Three direct children with a probe each, and one grandchild without. The grandchild shows
    // that nested objects neither add to the child count nor get in the way of clearing.
    auto fill = [&] {
        for (const char* name : {"r0", "r1", "r2"})
            list->CreateChild(name)->AddComponent<DestroyProbe>();
        list->FindChild("r1")->CreateChild("inner");
    };
    DestroyProbe::destroyed.clear();
    fill();
    EXPECT_EQ(CoreExtension::ClearChilds(target), target);
    // The children are only marked at this point and still count until the frame has run.
    EXPECT_EQ(list->GetChildCount(), 3u);
    Frame();
    EXPECT_EQ(list->GetChildCount(), 0u);
    EXPECT_EQ(DestroyProbe::destroyed.size(), 3u);

    DestroyProbe::destroyed.clear();
    fill();
    EXPECT_EQ(CoreExtension::ClearChildsImediate(target), target);
    EXPECT_EQ(list->GetChildCount(), 0u);
    // The immediate form destroys from the last child to the first; for the deferred one only the
    // number is checked.
    EXPECT_EQ(DestroyProbe::destroyed, (std::vector<std::string>{"r2", "r1", "r0"}));
    // An empty container and a null one are fine.
    EXPECT_EQ(CoreExtension::ClearChildsImediate(target), target);
    EXPECT_EQ(CoreExtension::ClearChilds(nullptr), nullptr);
}

// ---- Clips with a completion

class AnimTest : public UiSceneTest {
  protected:
    void SetUp() override {
        UiSceneTest::SetUp();
        engine::Scene* scene = engine::World::CreateScene("Anims");
        object = scene->CreateObject("Star");
        player = object->AddComponent<engine::AnimationPlayer>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on both
        // clips being there.
        ASSERT_NE(player->AddClipFromAsset("pulse"), nullptr);  // 0.5 s, scale 1 -> 2
        ASSERT_NE(player->AddClipFromAsset("close"), nullptr);  // 0.5 s, scale 1 -> 0
        // Has no player, for the cases where there is nothing to play on.
        bare = scene->CreateObject("Bare");
    }

    // Makes a completion that writes down how the play finished: Record("pulse") adds
    // "pulse:ended" when called with true and "pulse:superseded" when called with false.
    std::function<void(bool)> Record(const std::string& label) {
        return [this, label](bool ended) {
            ends.push_back(label + (ended ? ":ended" : ":superseded"));
        };
    }

    engine::GameObject* object = nullptr;
    engine::AnimationPlayer* player = nullptr;
    engine::GameObject* bare = nullptr;
    std::vector<std::string> ends;
};

using Ends = std::vector<std::string>;

TEST_F(AnimTest, PlaysTheClipAndReportsItsEnd) {
    CoreExtension::Anim(object, "pulse", Record("pulse"));
    EXPECT_TRUE(player->IsPlaying("pulse"));
    Frame(0.25);
    EXPECT_NEAR(object->GetTransform()->GetLocalScale().x, 1.5f, 1e-4);
    EXPECT_TRUE(ends.empty());
    Frame(0.25);
    EXPECT_EQ(ends, (Ends{"pulse:ended"}));
    Frame(1.0);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(AnimTest, ATargetTimeStretchesTheClip) {
    CoreExtension::Anim(object->GetTransform(), "pulse", Record("pulse"), 2.f);
    // A clip of 0.5 s spread over 2 s runs at a quarter of its speed, so one second of frames
    // reaches 0.25 s in the clip, the middle of its scaling.
    EXPECT_FLOAT_EQ(player->GetState("pulse")->GetSpeed(), 0.25f);
    Frame(1.0);
    EXPECT_NEAR(object->GetTransform()->GetLocalScale().x, 1.5f, 1e-4);
    // 1.9 s in all, or 0.475 s in the clip, is just short of the end; the next 0.2 s passes it.
    Frame(0.9);
    EXPECT_TRUE(ends.empty());
    Frame(0.2);
    EXPECT_EQ(ends, (Ends{"pulse:ended"}));
    // The next play without a target time is at the clip's own pace again.
    CoreExtension::Anim(object, "pulse");
    // The speed is kept on the clip's state between plays, so a play without a target time has to
    // set it back or it would stay at 0.25.
    EXPECT_FLOAT_EQ(player->GetState("pulse")->GetSpeed(), 1.f);
}

TEST_F(AnimTest, ANewerPlayOnThePlayerSupersedesTheFirst) {
    CoreExtension::Anim(object, "pulse", Record("first"));
    Frame(0.1);
    CoreExtension::Anim(object, "close", Record("second"));
    // Reported later, on the main loop: never inside the newer call.
    EXPECT_TRUE(ends.empty());
    // The same clip again supersedes too, and restarts from 0.
    CoreExtension::Anim(object, "close", Record("third"));
    EXPECT_TRUE(ends.empty());
    Frame();
    // One frame delivers both reports, in the order the plays were replaced, while the third play
    // is still running.
    EXPECT_EQ(ends, (Ends{"first:superseded", "second:superseded"}));
    Frame(0.5);
    EXPECT_EQ(ends, (Ends{"first:superseded", "second:superseded", "third:ended"}));
    EXPECT_NEAR(object->GetTransform()->GetLocalScale().x, 0.f, 1e-4);
}

TEST_F(AnimTest, AStoppedPlayCountsAsEnded) {
    CoreExtension::Anim(object, "pulse", Record("pulse"));
    player->Stop();
    // Stop reports at once, with no frame in between, whereas a superseded play is reported on a
    // later frame.
    EXPECT_EQ(ends, (Ends{"pulse:ended"}));
}

TEST_F(AnimTest, WithoutPlayerOrClipTheCompletionStillRunsAtTheEndOfTheFrame) {
    // The two ways a play can fail to start: an object with no player, and a player that lacks the
    // clip.
    struct Case {
        engine::GameObject* on;
        const char* clip;
    };
    for (const Case& c : {Case{bare, "pulse"}, Case{object, "missing"}}) {
        SCOPED_TRACE(c.clip);
        // Both lists are emptied so that the second case cannot pass on what the first one left
        // behind.
        ends.clear();
        warnings.clear();
        CoreExtension::Anim(c.on, c.clip, Record(c.clip));
        EXPECT_TRUE(ends.empty());
        Frame();
        // The completion gets true although nothing played, so a caller that continues from it is
        // not left waiting.
        EXPECT_EQ(ends, (Ends{std::string(c.clip) + ":ended"}));
        EXPECT_TRUE(AnyContains(warnings, c.clip));
        Frame();
        EXPECT_EQ(ends.size(), 1u);
    }
    // Nothing to report to: nothing happens.
    CoreExtension::Anim(bare, "pulse");
    Frame();
}

TEST_F(AnimTest, SampleAnimPosesWithoutPlaying) {
    // The last argument tells whether a running play is stopped as well; here nothing is playing,
    // and posing must not start anything.
    CoreExtension::SampleAnim(object, "pulse", 0.25f, false);
    EXPECT_NEAR(object->GetTransform()->GetLocalScale().x, 1.5f, 1e-4);
    EXPECT_FALSE(player->IsPlaying());
    // Past the end: the final pose.
    CoreExtension::SampleAnim(object, "close", 9.f, false);
    EXPECT_NEAR(object->GetTransform()->GetLocalScale().x, 0.f, 1e-4);

    CoreExtension::Anim(object, "pulse", Record("pulse"));
    CoreExtension::SampleAnim(object, "close", 0.25f, false);
    // Posing another clip without the stop flag leaves the running play and its completion alone.
    EXPECT_TRUE(player->IsPlaying("pulse"));
    CoreExtension::SampleAnim(object, "close", 0.25f, true);
    EXPECT_FALSE(player->IsPlaying());
    // Stopping through SampleAnim counts as an end, just as Stop does, and is reported before the
    // call returns.
    EXPECT_EQ(ends, (Ends{"pulse:ended"}));
    // The pose outlasts the stop: halfway through "close" the scale is halfway from 1 to 0.
    EXPECT_NEAR(object->GetTransform()->GetLocalScale().x, 0.5f, 1e-4);
    // No player: nothing, no error.
    CoreExtension::SampleAnim(bare, "pulse", 0.1f, true);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace vorn::test
