// Deferred calls on the virtual clock, frame by frame: real-time waits,
// end-of-frame calls, frame-time loops and waits for animation clips.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/core/Global.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/app/Engine.h"
#include "engine/loop/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "tests/client/core/GlobalTestBase.h"

using namespace vorn;

namespace {

using engine::AnimationPlayer;

class GlobalTimersTest : public vorn::test::GlobalTest {};

TEST_F(GlobalTimersTest, WaitZeroNeverCallsBeforeItReturns) {
    int calls = 0;
    // An int zero, a float zero and a negative time all behave alike: the call is put off to the
    // next frame, then made once.
    Global::Wait(0, [&] { ++calls; });
    Global::Wait(0.f, [&] { ++calls; });
    Global::Wait(-1, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 3);
    Frame();
    EXPECT_EQ(calls, 3);
}

TEST_F(GlobalTimersTest, WaitCountsRealTimeWhateverTheTimeScale) {
    // Scale 0 is the telling case: a wait that counted frame time would never end there.
    for (float scale : {1.f, 0.5f, 0.f}) {
        SCOPED_TRACE(scale);
        engine::Time::SetTimeScale(scale);
        Frame();  // the scale holds from the next frame on
        int calls = 0;
        Global::Wait(1.f, [&] { ++calls; });
        // Steps of 0.25 s are exact in binary, so the fourth frame lands on 1 s precisely and
        // rounding cannot shift the result.
        for (int i = 0; i < 3; ++i) Frame(0.25);
        EXPECT_EQ(calls, 0) << "after 0.75 s";
        Frame(0.25);
        EXPECT_EQ(calls, 1) << "after 1 s";
        Frame(0.25);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(GlobalTimersTest, WaitStartedMidFrameCountsFromTheCall) {
    int calls = 0;
    // Started in the update phase of a frame that ends 0.5 s after the last.
    auto hook = engine::Engine::AddHook(engine::FramePhase::Update,
                                        [&] { Global::Wait(0.5f, [&] { ++calls; }); });
    // The wait begins at 0.5 s, inside this frame, and is due at 1 s. If the frame's own 0.5 s
    // counted, it would end here already.
    Frame(0.5);
    // Left in place, the hook would start another wait in each later frame and spoil the count.
    engine::Engine::RemoveHook(hook);
    EXPECT_EQ(calls, 0);
    Frame(0.25);
    EXPECT_EQ(calls, 0);
    Frame(0.25);
    EXPECT_EQ(calls, 1);
}

TEST_F(GlobalTimersTest, WaitFrameRunsAtTheEndOfTheCurrentFrame) {
    std::vector<std::string> order;
    // This hook is not removed, which is why "late" shows up again in the second half of the test.
    engine::Engine::AddHook(engine::FramePhase::LateUpdate, [&] { order.push_back("late"); });
    auto hook = engine::Engine::AddHook(engine::FramePhase::Update, [&] {
        order.push_back("update");
        Global::WaitFrame([&] { order.push_back("end"); });
    });
    Frame();
    engine::Engine::RemoveHook(hook);
    EXPECT_EQ(order, (std::vector<std::string>{"update", "late", "end"}));

    // Between frames: the end of the next one.
    order.clear();
    Global::WaitFrame([&] { order.push_back("end"); });
    EXPECT_TRUE(order.empty());
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"late", "end"}));
}

// `time` is in frame time and `step` in real time. In "half speed" a 0.25 s step at scale 0.5 is
// 0.125 s of frame time, which is 0.25 of the 0.5 s asked for.
struct DoWhileCase {
    const char* name;
    float time;
    float scale;
    double step;
    std::vector<float> values;  // given to `a`, frame by frame
};

TEST_F(GlobalTimersTest, DoWhileStepsFrameTimeThenCallsOnce) {
    // Values are the elapsed share of the time and are not cut at 1, so 0.375 s steps end on
    // 1.125. A zero time gives a single 1. Three steps of 0.3333 reach only 0.9999, which is too
    // far off to count as arrived, so a fourth frame follows.
    const DoWhileCase cases[] = {
        {"exact", 1.f, 1.f, 0.25, {0.25f, 0.5f, 0.75f, 1.f}},
        {"overshoots", 1.f, 1.f, 0.375, {0.375f, 0.75f, 1.125f}},
        {"half speed", 0.5f, 0.5f, 0.25, {0.25f, 0.5f, 0.75f, 1.f}},
        {"no time", 0.f, 1.f, 0.25, {1.f}},
        // Three frames a millionth short of the time: arrived, and the last
        // value is 1, not one more frame.
        {"a hair short", 1.f, 1.f, 0.333333, {0.333333f, 0.666666f, 1.f}},
        {"short by more", 1.f, 1.f, 0.3333, {0.3333f, 0.6666f, 0.9999f, 1.3332f}},
    };
    for (const DoWhileCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Time::SetTimeScale(c.scale);
        // Lets the new time scale take hold before the loop starts.
        Frame();
        std::vector<float> values;
        // Holds how many values had arrived at each final call. One entry equal to the full count
        // proves both that it came once and that it came last.
        std::vector<std::size_t> callAfter;
        Global::DoWhile([&](float v) { values.push_back(v); }, c.time,
                        [&] { callAfter.push_back(values.size()); });
        EXPECT_TRUE(values.empty());
        // Eight frames are more than the longest case needs, so a loop that ran on past its end
        // would show up as extra values.
        for (int i = 0; i < 8; ++i) Frame(c.step);
        ASSERT_EQ(values.size(), c.values.size());
        for (std::size_t i = 0; i < values.size(); ++i) EXPECT_FLOAT_EQ(values[i], c.values[i]);
        // Once, in the frame of the last value, after it.
        EXPECT_EQ(callAfter, std::vector<std::size_t>{c.values.size()});
    }
}

TEST_F(GlobalTimersTest, DoWhileStandsStillAtTimeScaleZeroAndTakesNoFinalCall) {
    engine::Time::SetTimeScale(0.f);
    Frame();
    std::vector<float> values;
    // The final call is left out here, so the loop must be able to end without one.
    Global::DoWhile([&](float v) { values.push_back(v); }, 0.5f);
    Frame(0.25);
    Frame(0.25);
    // With no frame time passing, the step is still called each frame, with its progress
    // unchanged.
    EXPECT_EQ(values, (std::vector<float>{0.f, 0.f}));
    engine::Time::SetTimeScale(1.f);
    // The first frame after the change still adds nothing, as a new scale holds only from the
    // following frame. The next two add 0.25 of 0.5 s each, giving 0.5 and 1.
    Frame(0.25);
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(values, (std::vector<float>{0.f, 0.f, 0.5f, 1.f}));
}

// A player with one clip "Show" of 0.5 s on its own object.
class WaitAnimTest : public GlobalTimersTest {
  protected:
    void SetUp() override {
        GlobalTimersTest::SetUp();
        scene = engine::World::CreateScene("Main");
        object = scene->CreateObject("Panel");
        player = object->AddComponent<AnimationPlayer>();
        player->AddClip(MakeClip("Show", engine::AnimationWrapMode::Once));
        player->AddClip(MakeClip("Spin", engine::AnimationWrapMode::Loop));
    }
    static std::shared_ptr<engine::AnimationClip> MakeClip(std::string name,
                                                           engine::AnimationWrapMode wrap) {
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->SetName(std::move(name));
        clip->SetWrapMode(wrap);
        // The last key sits at 0.5 s, which sets the clip's length; the frame counts in the tests
        // below depend on it.
        clip->AddTrack("", "RectTransform", "localScale.x").AddKey(0.f, 0.f).AddKey(0.5f, 1.f);
        return clip;
    }

  public:
    // Public because the interrupt lambdas in a test below reach these through a WaitAnimTest
    // reference, which protected access would not allow from a derived test class.
    engine::Scene* scene = nullptr;
    engine::GameObject* object = nullptr;
    AnimationPlayer* player = nullptr;
};

TEST_F(WaitAnimTest, EndsInTheFrameTheClipEnds) {
    // "Spin" loops for ever, yet its wait ends too: a wait covers one run of the clip, here four
    // frames of 0.125 s.
    for (const char* clip : {"Show", "Spin"}) {
        SCOPED_TRACE(clip);
        player->Play(clip);
        int calls = 0;
        Global::WaitAnim(player, [&] { ++calls; });
        for (int i = 0; i < 3; ++i) Frame(0.125);
        EXPECT_EQ(calls, 0);
        Frame(0.125);
        EXPECT_EQ(calls, 1);
        Frame(0.125);
        EXPECT_EQ(calls, 1);
        // A finished wait must take its entry out of the map, or entries would pile up per player.
        EXPECT_TRUE(Global::checkAnim().empty());
        // Spin would otherwise go on playing after its wait is over.
        player->Stop();
    }
}

TEST_F(WaitAnimTest, FollowsFrameTime) {
    player->Play("Show");
    engine::Time::SetTimeScale(0.5f);
    int calls = 0;
    Global::WaitAnim(player, [&] { ++calls; });
    // The same clip ends in the fourth frame at full speed; at half speed the call has to hold off
    // until the eighth.
    for (int i = 0; i < 7; ++i) Frame(0.125);
    EXPECT_EQ(calls, 0);
    Frame(0.125);
    EXPECT_EQ(calls, 1);
}

TEST_F(WaitAnimTest, ASecondWaitEndsTheFirstOnTheNextFrame) {
    player->Play("Show");
    std::vector<std::string> calls;
    Global::WaitAnim(player, [&] { calls.push_back("first"); });
    Frame(0.125);
    EXPECT_TRUE(calls.empty());
    // The new wait takes over the player's entry in checkAnim, so the size stays 1. The first wait
    // notices on the next frame and calls back at 0.25 s, halfway through the clip, so its caller
    // is not left hanging.
    Global::WaitAnim(player, [&] { calls.push_back("second"); });
    ASSERT_EQ(Global::checkAnim().size(), 1u);
    Frame(0.125);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    // The second still waits for the clip, and holds the player's token.
    EXPECT_EQ(Global::checkAnim().count(player->GetInstanceId()), 1u);
    Frame(0.125);
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    // The fourth frame brings the clip to 0.5 s, its end, and only now is the second wait
    // answered.
    Frame(0.125);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(Global::checkAnim().empty());
}

TEST_F(WaitAnimTest, WaitsOnDifferentPlayersDoNotTouch) {
    auto* other = object->CreateChild("Other")->AddComponent<AnimationPlayer>();
    other->AddClip(MakeClip("Show", engine::AnimationWrapMode::Once));
    player->Play("Show");
    // Puts the first player 0.25 s ahead. After two more frames of 0.125 s it is at its end, while
    // the other is only halfway and needs the last 0.25 s.
    Frame(0.25);
    other->Play("Show");
    std::vector<std::string> calls;
    Global::WaitAnim(player, [&] { calls.push_back("player"); });
    Global::WaitAnim(other, [&] { calls.push_back("other"); });
    Frame(0.125);
    EXPECT_TRUE(calls.empty());
    Frame(0.125);
    EXPECT_EQ(calls, std::vector<std::string>{"player"});
    Frame(0.25);
    EXPECT_EQ(calls, (std::vector<std::string>{"player", "other"}));
}

TEST_F(WaitAnimTest, EndsOnTheNextFrameWhenTheClipStopsOrThePlayerGoes) {
    struct Case {
        const char* name;
        // Takes the fixture as an argument, so the captureless lambdas in the table can act on the
        // current player.
        std::function<void(WaitAnimTest&)> interrupt;
    };
    const Case cases[] = {
        {"stopped", [](WaitAnimTest& t) { t.player->Stop(); }},
        {"another clip", [](WaitAnimTest& t) { t.player->Play("Spin"); }},
        {"clip removed", [](WaitAnimTest& t) { t.player->RemoveClip("Show"); }},
        {"player destroyed",
         [](WaitAnimTest& t) {
             // The object is gone at once, so the pointer is cleared for the loop below to see
             // that a new player is needed.
             engine::Object::DestroyImmediate(t.player);
             t.player = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A player made here gets only "Show", so a case that plays "Spin" has to come before the
        // one that destroys the player.
        if (!player) player = object->AddComponent<AnimationPlayer>();
        // The "clip removed" case leaves the player without this clip, and the next case needs it
        // again.
        if (!player->HasClip("Show")) {
            player->AddClip(MakeClip("Show", engine::AnimationWrapMode::Once));
        }
        player->Play("Show");
        int calls = 0;
        Global::WaitAnim(player, [&] { ++calls; });
        Frame(0.125);
        // The clip is 0.125 s into its 0.5 s, so a callback in the next frame can only come from
        // the interruption.
        c.interrupt(*this);
        EXPECT_EQ(calls, 0);
        Frame(0.125);
        EXPECT_EQ(calls, 1);
        if (player) player->Stop();
    }
}

TEST_F(WaitAnimTest, NothingPlayingCallsBackOnTheNextFrame) {
    int calls = 0;
    Global::WaitAnim(player, [&] { ++calls; });
    // A null player is treated like an idle one: a warning, then the callback on the next frame,
    // so a caller's flow goes on either way.
    Global::WaitAnim(nullptr, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(warnings.size(), 2u);
    Frame();
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(Global::checkAnim().empty());
}

}  // namespace
