/*
 * Drives an animation player through short clips and checks the poses, play ends and events that
 * come out. Most tests add a clip, play it, move the playhead by hand with Step and read the
 * result straight from the transforms; the last group lets the frame loop move it instead. The
 * fixture's inherited state collects what the player reports: `ends` for finished plays, `journal`
 * for events, and the logged warnings and errors. Clips must be added before they are played,
 * because playing an unknown name returns 0 and logs an error.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationPlayer.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/loop/Time.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/anim/AnimTestBase.h"

namespace {

using engine::AnimationEnd;
using engine::AnimationEndReason;
using engine::AnimationEvent;
using engine::AnimationWrapMode;
using engine::KeyInterpolation;
using engine::Vector2;
using engine::Vector3;
using Journal = std::vector<std::string>;

// A behaviour whose methods scenes (and so clip events) may call by name.
class Speaker : public engine::Behaviour {
    VORN_COMPONENT(Speaker, Behaviour)

  public:
    void PlaySound(const std::string& name) { calls.push_back("PlaySound " + name); }
    // Takes an int although clip events carry their numbers as floats. A whole value such as 3.0
    // arrives as 3, while 2.5 is refused with an error and leaves no entry here.
    void SetStep(int step) { calls.push_back("SetStep " + std::to_string(step)); }
    // Calls in the order they arrived, each with its argument, so one comparison checks both the
    // order and the converted values.
    std::vector<std::string> calls;
};

class AnimationPlayerTest : public vorn::test::AnimTest {
  protected:
    // Component registrations are static state and would outlive the test that made them, so they
    // are cleared here along with the scene.
    void TearDown() override {
        engine::ComponentRegistry::Reset();
        AnimTest::TearDown();
    }

    // "Move": Box slides from (0, 0) to (100, 50) over 1 s; Title shows
    // until 0.5 s, then hides.
    void AddMove() {
        auto clip = NewClip("Move");
        clip->AddTrack("Box", "RectTransform", "anchoredPosition")
            .AddKey(0.f, {0.f, 0.f})
            .AddKey(1.f, {100.f, 50.f});
        // An on/off property is keyed with 1 for true and 0 for false. It steps at the key instead
        // of blending, so Title is still active just before 0.5 s.
        clip->AddTrack("Box/Title", "GameObject", "active").AddKey(0.f, 1.f).AddKey(0.5f, 0.f);
        Add(clip);
    }
    // "Grow": the panel's scale x from 1 to 2 over 1 s, as `mode`.
    void AddGrow(AnimationWrapMode mode = AnimationWrapMode::Once) {
        auto clip = NewClip("Grow");
        clip->SetWrapMode(mode);
        // The empty path means the player's own object, the panel. Scale x equals 1 plus the clip
        // time, so tests can read the playhead from the pose: 1.25 means 0.25 s.
        clip->AddTrack("", "RectTransform", "localScale.x").AddKey(0.f, 1.f).AddKey(1.f, 2.f);
        Add(clip);
    }
    float BoxX() const { return box->GetTransform()->GetAnchoredPosition().x; }
    float ScaleX() const { return panel->GetTransform()->GetLocalScale().x; }
    // Reduces the collected ends to their reasons, oldest first, so a test can compare the whole
    // history of plays in one check.
    std::vector<AnimationEndReason> Reasons() const {
        std::vector<AnimationEndReason> out;
        for (const auto& e : ends) out.push_back(e.reason);
        return out;
    }
};

// ---- Poses over time

TEST_F(AnimationPlayerTest, StepsThroughLinearAndStepTracksAndHoldsTheFinalPose) {
    AddMove();
    ASSERT_NE(player->Play("Move"), 0u);
    struct Case {
        float step;
        float boxX;
        float boxY;
        bool titleActive;
    };
    // Each step adds to the ones before it: 0.25 + 0.125 = 0.375 s puts Box at (37.5, 18.75). The
    // 3 s step runs far past the 1 s clip and must stop at the last keys, and the step after it
    // must change nothing.
    const Case cases[] = {
        {0.f, 0.f, 0.f, true},         {0.25f, 25.f, 12.5f, true},
        {0.125f, 37.5f, 18.75f, true}, {0.125f, 50.f, 25.f, false},  // the step key at 0.5 s
        {0.25f, 75.f, 37.5f, false},   {3.f, 100.f, 50.f, false},    // past the end
        {1.f, 100.f, 50.f, false},
    };
    float t = 0.f;
    for (const auto& c : cases) {
        player->Step(c.step);
        t += c.step;
        SCOPED_TRACE("after " + std::to_string(t) + " s");
        EXPECT_FLOAT_EQ(BoxX(), c.boxX);
        EXPECT_FLOAT_EQ(box->GetTransform()->GetAnchoredPosition().y, c.boxY);
        EXPECT_EQ(title->IsActiveSelf(), c.titleActive);
    }
    // A play that runs out leaves its state at the clip's end, 1 s, unlike Stop, which puts the
    // time back to 0.
    auto* state = player->GetState("Move");
    EXPECT_FALSE(player->IsPlaying("Move"));
    EXPECT_FLOAT_EQ(state->GetTime(), 1.f);
    EXPECT_FLOAT_EQ(state->GetNormalizedTime(), 1.f);
    // Two steps were made at or past the end, yet the end is reported once.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].clip, "Move");
    EXPECT_TRUE(ends[0].IsCompleted());
}

TEST_F(AnimationPlayerTest, PlayPosesTimeZeroAtOnce) {
    // Moves Box away from its first key. No Step follows, so only Play itself can bring it back to
    // (0, 0).
    box->GetTransform()->SetAnchoredPosition({7.f, 7.f});
    AddMove();
    player->Play("Move");
    EXPECT_EQ(box->GetTransform()->GetAnchoredPosition(), Vector2(0.f, 0.f));
}

TEST_F(AnimationPlayerTest, WrapModesFoldThePlayheadBackIntoTheClip) {
    struct Case {
        AnimationWrapMode mode;
        float afterQuarter;  // 0.25 s
        float afterOneAndQuarter;
        float afterTwoAndHalf;
        bool stillPlaying;
    };
    // Scale is 1 plus the folded time. At 1.25 s Loop folds to 0.25 and gives 1.25, while PingPong
    // is on its way back at 2 - 1.25 = 0.75 and gives 1.75. At 2.5 s both are at 0.5: Loop in its
    // third lap, PingPong on its way out again.
    const Case cases[] = {
        {AnimationWrapMode::Once, 1.25f, 2.f, 2.f, false},
        {AnimationWrapMode::Loop, 1.25f, 1.25f, 1.5f, true},
        {AnimationWrapMode::PingPong, 1.25f, 1.75f, 1.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::GetAnimationWrapModeName(c.mode)));
        AddGrow(c.mode);
        // Adding "Grow" again replaces the clip of the previous case, and if that one was still
        // looping its play ends as stopped. Clearing after the add and before Play keeps that end
        // out of this case's count.
        ends.clear();
        player->Play("Grow");
        player->Step(0.25f);
        EXPECT_FLOAT_EQ(ScaleX(), c.afterQuarter);
        player->Step(1.f);
        EXPECT_FLOAT_EQ(ScaleX(), c.afterOneAndQuarter);
        player->Step(1.25f);
        EXPECT_FLOAT_EQ(ScaleX(), c.afterTwoAndHalf);
        EXPECT_EQ(player->IsPlaying("Grow"), c.stillPlaying);
        // Loop and PingPong have no end of their own, so only Once may report one.
        EXPECT_EQ(ends.size(), c.stillPlaying ? 0u : 1u);
    }
}

TEST_F(AnimationPlayerTest, TheStateCanOverrideTheClipsWrapMode) {
    AddGrow(AnimationWrapMode::Once);
    // Set on the state and not on the clip, which itself stays Once. Without the override the play
    // would be over after 1 s with the scale held at 2.
    player->GetState("Grow")->SetWrapMode(AnimationWrapMode::Loop);
    player->Play("Grow");
    player->Step(1.5f);
    EXPECT_TRUE(player->IsPlaying("Grow"));
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
    // The state's time is not folded: it reads 1.5 s while the pose is taken at 0.5 s of the
    // second lap.
    EXPECT_FLOAT_EQ(player->GetState("Grow")->GetTime(), 1.5f);
}

TEST_F(AnimationPlayerTest, SpeedScalesThePlayheadAndRewindStartsOver) {
    AddGrow();
    auto* state = player->GetState("Grow");
    player->Play("Grow");
    // A length of 1 s stretched to last 4 s.
    state->SetSpeed(state->GetLength() / 4.f);
    // At speed 1/4 one second moves the playhead by 0.25 s, hence 1.25.
    player->Step(1.f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
    state->SetSpeed(2.f);
    // The new speed applies from here on and does not rescale the time already played: 0.25 +
    // 0.125 * 2 = 0.5 s.
    player->Step(0.125f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);

    // Rewind moves the playhead to 0 without ending the play or resetting the speed, so the next
    // 0.125 s step at speed 2 lands on 0.25 s.
    player->Rewind("Grow");
    EXPECT_FLOAT_EQ(state->GetTime(), 0.f);
    EXPECT_TRUE(player->IsPlaying("Grow"));
    player->Step(0.125f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);

    // A negative speed is refused: an error is logged and the earlier speed of 2 stays in force.
    state->SetSpeed(-1.f);
    EXPECT_TRUE(ErrorLogged("speed"));
    EXPECT_FLOAT_EQ(state->GetSpeed(), 2.f);
    // Zero is a valid speed. It freezes the playhead, so even a 10 s step leaves the pose alone
    // and the clip still counts as playing.
    state->SetSpeed(0.f);
    player->Step(10.f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
    EXPECT_TRUE(player->IsPlaying("Grow"));
}

TEST_F(AnimationPlayerTest, SampleAtPosesWithoutPlayingAndPastTheEndGivesTheFinalPose) {
    AddMove();
    AddGrow(AnimationWrapMode::Loop);
    auto clip = NewClip("Ping");
    clip->AddEvent(AnimationEvent::WithoutArgument(0.f, "Ping"));
    Add(clip);
    auto* log = panel->AddComponent<vorn::test::EventLog>(&journal);
    log->Listen("Ping");

    struct Case {
        float time;
        float boxX;
        bool titleActive;
    };
    // The times jump back and forth so that no sample can lean on the one before: Title is hidden
    // at 0.75 s and must be shown again at 0.25 s. Times outside the clip clamp, 5 s to the last
    // keys and -1 s to the first.
    const Case cases[] = {
        {0.75f, 75.f, false}, {0.25f, 25.f, true}, {5.f, 100.f, false}, {-1.f, 0.f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_TRUE(player->SampleAt("Move", c.time));
        EXPECT_FLOAT_EQ(BoxX(), c.boxX);
        EXPECT_EQ(title->IsActiveSelf(), c.titleActive);
    }
    // A loop wraps.
    player->SampleAt("Grow", 2.25f);
    // 2.25 s is two whole laps plus 0.25 s, so the scale is 1.25.
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);
    // The clip's event sits exactly at the sampled time. Sampling only poses, so the journal must
    // stay empty.
    player->SampleAt("Ping", 0.f);

    EXPECT_FALSE(player->IsPlaying());
    // The sampled time is not stored in the state, so sampling leaves the playhead where a later
    // reader expects it.
    EXPECT_FLOAT_EQ(player->GetState("Move")->GetTime(), 0.f);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(ends.empty());
    EXPECT_FALSE(player->SampleAt("Nope", 0.f));
    EXPECT_TRUE(ErrorLogged("Nope"));
}

TEST_F(AnimationPlayerTest, SampleReappliesThePlayingClipsAtTheirTime) {
    AddGrow();
    player->Play("Grow");
    player->Step(0.5f);
    // Overwrites all three axes from outside. Sample must bring x back to 1.5 without moving the
    // playhead on from 0.5 s.
    panel->GetTransform()->SetLocalScale({9.f, 9.f, 9.f});
    player->Sample();
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
    // Only the animated axis.
    EXPECT_FLOAT_EQ(panel->GetTransform()->GetLocalScale().y, 9.f);
}

TEST_F(AnimationPlayerTest, AWeightBelowOneBlendsFromTheCurrentPose) {
    AddGrow();
    panel->GetTransform()->SetLocalScale({3.f, 1.f, 1.f});
    // The weight is set before Play because Play already writes a pose: 3 + 0.5 * (1 - 3) = 2.
    player->GetState("Grow")->SetWeight(0.5f);
    player->Play("Grow");
    // halfway between 3 and the clip's 1
    EXPECT_FLOAT_EQ(ScaleX(), 2.f);
    // With weight 0 the clip adds nothing. The playhead moves on to 0.5 s, but the scale stays at
    // the 2 left by the earlier blend.
    player->GetState("Grow")->SetWeight(0.f);
    player->Step(0.5f);
    EXPECT_FLOAT_EQ(ScaleX(), 2.f);
}

// ---- Plays and their ends

TEST_F(AnimationPlayerTest, PlayStopsTheOtherClipsAndReportsThemSuperseded) {
    AddMove();
    AddGrow();
    // Filled by the callback given to this one play, while `ends` hears about the ends of all
    // plays. Keeping them apart shows that the callback does not fire for the later "Grow" plays.
    std::vector<AnimationEnd> moveEnds;
    std::uint64_t first =
        player->Play("Move", [&](const AnimationEnd& e) { moveEnds.push_back(e); });
    player->Step(0.25f);
    std::uint64_t second = player->Play("Grow");
    EXPECT_NE(first, second);
    EXPECT_FALSE(player->IsPlaying("Move"));
    EXPECT_TRUE(player->IsPlaying("Grow"));
    ASSERT_EQ(moveEnds.size(), 1u);
    EXPECT_EQ(moveEnds[0].reason, AnimationEndReason::Superseded);
    // The id returned by Play comes back in the end report, which lets a caller tell two plays of
    // the same clip apart.
    EXPECT_EQ(moveEnds[0].playId, first);
    EXPECT_FALSE(moveEnds[0].IsCompleted());
    // The stopped clip keeps its pose and does not move on.
    player->Step(0.25f);
    EXPECT_FLOAT_EQ(BoxX(), 25.f);

    // Playing the same clip again supersedes its own play.
    std::uint64_t third = player->Play("Grow");
    EXPECT_NE(third, second);
    player->Stop();
    player->Step(5.f);
    // In order: Move pushed out by Grow, Grow pushed out by its own second play, and that play
    // stopped by hand. The 5 s step after Stop must not add a completion.
    EXPECT_EQ(Reasons(), (std::vector<AnimationEndReason>{AnimationEndReason::Superseded,
                                                          AnimationEndReason::Superseded,
                                                          AnimationEndReason::Stopped}));
    EXPECT_EQ(ends.back().playId, third);
    EXPECT_EQ(moveEnds.size(), 1u);
}

TEST_F(AnimationPlayerTest, EachPlayEndsExactlyOnce) {
    AddGrow();
    int calls = 0;
    player->Play("Grow", [&](const AnimationEnd& e) {
        ++calls;
        EXPECT_TRUE(e.IsCompleted());
        // State first: the player no longer plays it when the callback runs.
        EXPECT_FALSE(player->IsPlaying("Grow"));
    });
    // 200 steps of 1/64 s make 3.125 s, more than three times the clip. The play completes when
    // the sum reaches 1 s, and the remaining steps and both stops must find nothing left to end.
    for (int i = 0; i < 200; ++i) player->Step(1.f / 64);
    player->Stop();
    player->Stop("Grow");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(AnimationPlayerTest, StopRemoveAndDisableEndPlaysAsStopped) {
    AddMove();
    AddGrow();
    player->Play("Grow");
    player->Stop("Move");  // not playing: nothing to report
    EXPECT_TRUE(ends.empty());
    player->Step(0.25f);
    // Stop resets the state's time to 0 but writes no pose, so the scale keeps the value of the
    // last step.
    player->Stop("Grow");
    EXPECT_FLOAT_EQ(player->GetState("Grow")->GetTime(), 0.f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);  // the pose stays

    player->Play("Grow");
    // Disabling the state ends its play just as Stop does. The Play below then finds nothing to
    // push out, so no superseded end appears in the list.
    player->GetState("Grow")->SetEnabled(false);
    player->Play("Move");
    // Removing a clip that is playing ends its play first. A second removal finds nothing and
    // returns false.
    EXPECT_TRUE(player->RemoveClip("Move"));
    EXPECT_FALSE(player->HasClip("Move"));
    EXPECT_FALSE(player->RemoveClip("Move"));
    // A name the player does not hold gives play id 0, starts nothing and reports no end.
    EXPECT_EQ(player->Play("Move"), 0u);
    EXPECT_TRUE(ErrorLogged("no clip \"Move\""));
    // One each from Stop("Grow"), the disabled state and the removed "Move".
    EXPECT_EQ(Reasons(), (std::vector<AnimationEndReason>(3, AnimationEndReason::Stopped)));
}

TEST_F(AnimationPlayerTest, EnablingAStatePlaysItAlongsideTheOthers) {
    AddMove();
    AddGrow();
    player->Play("Move");
    // Unlike Play, enabling a state leaves the running clips alone. The two clips drive different
    // objects, so each result can be read without the other disturbing it.
    player->GetState("Grow")->SetEnabled(true);
    EXPECT_TRUE(player->IsPlaying("Move"));
    EXPECT_TRUE(player->IsPlaying("Grow"));
    player->Step(0.5f);
    EXPECT_FLOAT_EQ(BoxX(), 50.f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
}

TEST_F(AnimationPlayerTest, ReplacingAClipStopsItsPlayAndKeepsItsState) {
    AddGrow();
    auto* state = player->GetState("Grow");
    player->Play("Grow");
    auto faster = NewClip("Grow");
    faster->AddTrack("", "RectTransform", "localScale.x").AddKey(0.f, 1.f).AddKey(0.5f, 3.f);
    // The state object survives the replacement, so a pointer taken earlier stays valid and now
    // reports the new clip's length of 0.5 s.
    EXPECT_EQ(player->AddClip(faster), state);
    EXPECT_EQ(Reasons(), (std::vector<AnimationEndReason>{AnimationEndReason::Stopped}));
    EXPECT_EQ(player->GetClipCount(), 1u);
    EXPECT_FLOAT_EQ(state->GetLength(), 0.5f);
}

TEST_F(AnimationPlayerTest, ClipsKeepTheirOrderAndTheFirstIsTheDefault) {
    AddGrow();
    AddMove();
    // This clip is also called "Grow", but it is stored under the name passed to AddClip. Without
    // the alias it would replace the first clip and the list would have two names.
    auto other = NewClip("Grow");
    player->AddClip(other, "Alias");
    EXPECT_EQ(player->GetClipNames(), (std::vector<std::string>{"Grow", "Move", "Alias"}));
    // Play without a name picks the first clip added, not the most recent one.
    EXPECT_NE(player->Play(), 0u);
    EXPECT_TRUE(player->IsPlaying("Grow"));
    EXPECT_EQ(player->AddClip(nullptr), nullptr);
    // A clip without a name cannot be looked up, so it is refused like a null one. Each refusal
    // returns null and logs one error.
    EXPECT_EQ(player->AddClip(std::make_shared<engine::AnimationClip>()), nullptr);
    EXPECT_EQ(errors.size(), 2u);
}

// ---- Events

TEST_F(AnimationPlayerTest, EventsFireOnceInOrderHoweverBigTheSteps) {
    // The clip has no tracks: its length of 1 s comes from the last event, so "Done" lies right at
    // the end and must fire before the play is over.
    auto clip = NewClip("Show");
    clip->AddEvent(AnimationEvent::WithText(0.f, "Sound", "open"));
    clip->AddEvent(AnimationEvent::WithNumber(0.25f, "Mark", 1.f));
    clip->AddEvent(AnimationEvent::WithNumber(0.5f, "Mark", 2.f));
    clip->AddEvent(AnimationEvent::WithoutArgument(1.f, "Done"));
    Add(clip);
    auto* log = panel->AddComponent<vorn::test::EventLog>(&journal);
    for (const char* m : {"Sound", "Mark", "Done"}) log->Listen(m);
    const Journal all{"Sound(open)", "Mark(1)", "Mark(2)", "Done"};

    struct Case {
        const char* name;
        std::vector<float> steps;
    };
    // The first two cases add up to 1.25 s and the last to 5 s, so each runs past the end. Landing
    // exactly on an event is the risky case, since the event belongs to the end of one step and
    // the start of the next and may fire only once.
    const Case cases[] = {
        {"small steps", std::vector<float>(80, 1.f / 64)},
        {"landing on each event", {0.f, 0.25f, 0.25f, 0.5f, 0.25f}},
        {"one big step", {5.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        player->Play("Show");
        for (float s : c.steps) player->Step(s);
        EXPECT_EQ(journal, all);
    }
    // Rewind fires the events again as the playhead passes them again.
    journal.clear();
    player->Play("Show");
    // 0.3 s passes the events at 0 and 0.25 s but not the one at 0.5 s, so both passes give the
    // same pair.
    player->Step(0.3f);
    player->Rewind("Show");
    player->Step(0.3f);
    EXPECT_EQ(journal, (Journal{"Sound(open)", "Mark(1)", "Sound(open)", "Mark(1)"}));
}

TEST_F(AnimationPlayerTest, LoopsFireTheirEventsOnEveryLapAlsoWithinOneStep) {
    auto clip = NewClip("Blink");
    clip->SetWrapMode(AnimationWrapMode::Loop);
    // The last event is at 0.5 s, so without an explicit length a lap would last only half a
    // second.
    clip->SetLength(1.f);
    clip->AddEvent(AnimationEvent::WithText(0.f, "E", "start"));
    clip->AddEvent(AnimationEvent::WithText(0.5f, "E", "mid"));
    Add(clip);
    panel->AddComponent<vorn::test::EventLog>(&journal)->Listen("E");

    player->Play("Blink");
    player->Step(0.25f);
    EXPECT_EQ(journal, (Journal{"E(start)"}));
    player->Step(1.f);  // to 1.25: past mid, then round to the start
    EXPECT_EQ(journal, (Journal{"E(start)", "E(mid)", "E(start)"}));
    journal.clear();
    player->Step(2.f);  // to 3.25: two whole laps
    // From 1.25 to 3.25 s the playhead meets mid at 1.5, start at 2, mid at 2.5 and start at 3,
    // all within one step and in that order.
    EXPECT_EQ(journal, (Journal{"E(mid)", "E(start)", "E(mid)", "E(start)"}));
}

TEST_F(AnimationPlayerTest, PingPongFiresOnTheWayOutAndBackButOnceAtTheTurns) {
    auto clip = NewClip("Swing");
    clip->SetWrapMode(AnimationWrapMode::PingPong);
    clip->SetLength(1.f);
    clip->AddEvent(AnimationEvent::WithText(0.f, "E", "a"));
    clip->AddEvent(AnimationEvent::WithText(0.25f, "E", "b"));
    clip->AddEvent(AnimationEvent::WithText(1.f, "E", "c"));
    Add(clip);
    panel->AddComponent<vorn::test::EventLog>(&journal)->Listen("E");

    player->Play("Swing");
    player->Step(2.5f);  // out (a b c), back (b a), out again to 0.5 (b)
    // On the unfolded time line "b" comes at 0.25, 1.75 and 2.25 s. The turns at 1 and 2 s belong
    // to both directions, yet "c" and "a" fire once for each turn.
    EXPECT_EQ(journal, (Journal{"E(a)", "E(b)", "E(c)", "E(b)", "E(a)", "E(b)"}));
}

TEST_F(AnimationPlayerTest, EventsCallEveryReceiverOnThePlayersObjectAndWarnWhenNoneListens) {
    auto clip = NewClip("Show");
    clip->AddEvent(AnimationEvent::WithText(0.1f, "Sound", "click"));
    clip->AddEvent(AnimationEvent::WithoutArgument(0.2f, "Nobody"));
    Add(clip);
    // A journal of its own for the second log, to show that each component was called once and not
    // one of them twice.
    Journal second;
    panel->AddComponent<vorn::test::EventLog>(&journal)->Listen("Sound");
    panel->AddComponent<vorn::test::EventLog>(&second)->Listen("Sound");
    // A receiver below the player's object is not called.
    Journal below;
    box->AddComponent<vorn::test::EventLog>(&below)->Listen("Sound");
    std::vector<std::string> onPlayer;
    // A handler set on the player itself is one more receiver. It is called as well as the
    // components and does not replace them.
    player->SetAnimationEventHandler("Sound",
                                     [&](const AnimationEvent& e) { onPlayer.push_back(e.text); });

    player->Play("Show");
    player->Step(1.f);
    EXPECT_EQ(journal, (Journal{"Sound(click)"}));
    EXPECT_EQ(second, (Journal{"Sound(click)"}));
    EXPECT_EQ(onPlayer, (std::vector<std::string>{"click"}));
    EXPECT_TRUE(below.empty());
    // An event that reaches no one is a warning, not an error, and names both the method and the
    // clip so that the clip can be found.
    EXPECT_TRUE(AnyContains(warnings, "\"Nobody\""));
    EXPECT_TRUE(AnyContains(warnings, "clip \"Show\""));
}

TEST_F(AnimationPlayerTest, EventsCallTheSceneMethodsComponentTypesRegistered) {
    // Ties event names to member functions. An event "PlaySound" can then reach a Speaker on the
    // player's object without that object setting up a handler in code.
    engine::ComponentRegistry::Register<Speaker>()
        .Method("PlaySound", &Speaker::PlaySound)
        .Method("SetStep", &Speaker::SetStep);
    auto clip = NewClip("Levels");
    clip->AddEvent(AnimationEvent::WithText(0.1f, "PlaySound", "level_up"));
    clip->AddEvent(AnimationEvent::WithNumber(0.2f, "SetStep", 3.f));
    clip->AddEvent(AnimationEvent::WithNumber(0.3f, "SetStep", 2.5f));   // not whole
    clip->AddEvent(AnimationEvent::WithNumber(0.4f, "PlaySound", 1.f));  // not a text
    Add(clip);
    auto* speaker = panel->AddComponent<Speaker>();
    // A code handler of the same name on the same object is called as well.
    auto* log = panel->AddComponent<vorn::test::EventLog>(&journal);
    log->Listen("PlaySound");

    player->Play("Levels");
    player->Step(1.f);
    EXPECT_EQ(speaker->calls, (std::vector<std::string>{"PlaySound level_up", "SetStep 3"}));
    // The number given to PlaySound does not fit the registered method, but the code handler takes
    // the event as it is and still hears it.
    EXPECT_EQ(journal, (Journal{"PlaySound(level_up)", "PlaySound(1)"}));
    EXPECT_TRUE(ErrorLogged("SetStep takes a whole number"));
    EXPECT_TRUE(ErrorLogged("PlaySound takes a text, given a number"));
    // A refused argument counts as an error and not as an event without a receiver, so nothing is
    // reported twice.
    EXPECT_TRUE(warnings.empty());
}

TEST_F(AnimationPlayerTest, AThrowingHandlerIsLoggedAndTheNextEventsStillFire) {
    auto clip = NewClip("Show");
    clip->AddEvent(AnimationEvent::WithoutArgument(0.1f, "Boom"));
    clip->AddEvent(AnimationEvent::WithoutArgument(0.2f, "After"));
    Add(clip);
    auto* log = panel->AddComponent<vorn::test::EventLog>(&journal);
    log->Listen("Boom", [](const AnimationEvent&) { throw std::runtime_error("kaboom"); });
    log->Listen("After");
    player->Play("Show");
    player->Step(1.f);
    // "Boom" is in the journal although its function throws, and "After" shows that the exception
    // did not cut the step short.
    EXPECT_EQ(journal, (Journal{"Boom", "After"}));
    EXPECT_TRUE(ErrorLogged("kaboom"));
    // The play also reaches its normal end: the clip is 0.2 s long and the step covers 1 s.
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(AnimationPlayerTest, AHandlerThatPlaysAnotherClipEndsTheOldPlaysEvents) {
    AddGrow();
    auto clip = NewClip("Show");
    clip->SetLength(1.f);
    clip->AddEvent(AnimationEvent::WithoutArgument(0.1f, "Switch"));
    clip->AddEvent(AnimationEvent::WithoutArgument(0.2f, "Late"));
    Add(clip);
    auto* log = panel->AddComponent<vorn::test::EventLog>(&journal);
    // Starts another clip from inside Step. That ends the play whose events are being fired, so
    // "Late" at 0.2 s is dropped although the 0.5 s step reaches past it.
    log->Listen("Switch", [this](const AnimationEvent&) { player->Play("Grow"); });
    log->Listen("Late");

    player->Play("Show");
    player->Step(0.5f);
    EXPECT_EQ(journal, (Journal{"Switch"}));
    EXPECT_EQ(Reasons(), (std::vector<AnimationEndReason>{AnimationEndReason::Superseded}));
    // Started during the step: it begins moving with the next one.
    EXPECT_FLOAT_EQ(player->GetState("Grow")->GetTime(), 0.f);
    player->Step(0.5f);
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
}

TEST_F(AnimationPlayerTest, AHandlerMayDestroyThePlayersObject) {
    AddGrow();
    auto clip = NewClip("Show");
    clip->AddTrack("", "RectTransform", "localScale.y").AddKey(0.f, 1.f).AddKey(1.f, 2.f);
    clip->AddEvent(AnimationEvent::WithoutArgument(0.1f, "Die"));
    clip->AddEvent(AnimationEvent::WithoutArgument(0.2f, "Late"));
    Add(clip);
    auto* log = panel->AddComponent<vorn::test::EventLog>(&journal);
    // Destroys the player while its own Step is still running. Step must notice this and go no
    // further, so "Late" never fires.
    log->Listen("Die", [this](const AnimationEvent&) { engine::Object::DestroyImmediate(panel); });
    log->Listen("Late");
    // The plain `player` pointer dangles once the handler has run, so the check goes through a
    // weak reference taken beforehand.
    engine::WeakRef<engine::AnimationPlayer> ref(player);
    std::vector<AnimationEndReason> own;
    // The play's own callback still hears of the end, as stopped, even though the player goes away
    // in the middle of it.
    player->Play("Show", [&](const AnimationEnd& e) { own.push_back(e.reason); });
    player->Step(0.5f);
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(journal, (Journal{"Die"}));
    EXPECT_EQ(own, (std::vector<AnimationEndReason>{AnimationEndReason::Stopped}));
}

// ---- Targets

TEST_F(AnimationPlayerTest, TracksReachDescendantsByPathAndSkipWhatIsMissing) {
    auto* probe = title->AddComponent<vorn::test::Probe>();
    auto clip = NewClip("Mixed");
    clip->AddTrack("Box/Title", "Probe", "value").AddKey(0.f, 0.f).AddKey(1.f, 10.f);
    clip->AddTrack("Box/Title", "Probe", "sprite")
        .AddKey(0.f, std::string("off"))
        .AddKey(0.5f, std::string("on"));
    // Three tracks that cannot be bound, each for its own reason: no such child, no such component
    // on the child, and no such property. They must not keep the two valid tracks above from
    // playing.
    clip->AddTrack("Box/Missing", "Probe", "value").AddKey(0.f, 1.f);
    clip->AddTrack("Box", "Probe", "value").AddKey(0.f, 1.f);  // Box has no Probe
    clip->AddTrack("", "Probe", "nothing").AddKey(0.f, 1.f);
    Add(clip);

    player->Play("Mixed");
    player->Step(0.5f);
    // The number blends to the halfway value, while the text key switches exactly at its time of
    // 0.5 s.
    EXPECT_FLOAT_EQ(probe->value, 5.f);
    EXPECT_EQ(probe->sprite, "on");
    // One warning naming what was skipped, not one per frame or per play.
    player->Step(0.25f);
    player->Play("Mixed");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Box/Missing"), std::string::npos);
    EXPECT_NE(warnings[0].find("has no Probe"), std::string::npos);
    EXPECT_NE(warnings[0].find("Probe.nothing: unknown property"), std::string::npos);
}

TEST_F(AnimationPlayerTest, TargetsAreFoundOnceAndAgainWhenOneIsDestroyed) {
    AddMove();
    player->Play("Move");
    player->Step(0.25f);

    // Renaming does not unbind a found target...
    box->SetName("Renamed");
    player->Step(0.25f);
    EXPECT_FLOAT_EQ(BoxX(), 50.f);
    // ...but InvalidateTargets() looks again.
    engine::GameObject* other = panel->CreateChild("Box");
    player->InvalidateTargets();
    player->Step(0.25f);
    EXPECT_FLOAT_EQ(BoxX(), 50.f);
    EXPECT_FLOAT_EQ(other->GetTransform()->GetAnchoredPosition().x, 75.f);

    // A destroyed target: found again under its path.
    engine::Object::DestroyImmediate(other);
    engine::GameObject* replacement = panel->CreateChild("Box");
    // No InvalidateTargets here: losing the bound object is enough to start a new search. The
    // playhead is at 0.875 s, hence 87.5.
    player->Step(0.125f);
    EXPECT_FLOAT_EQ(replacement->GetTransform()->GetAnchoredPosition().x, 87.5f);
}

TEST_F(AnimationPlayerTest, ADestroyedTargetIsSkippedAndTheRestPlaysOn) {
    AddMove();
    player->Play("Move");
    player->Step(0.25f);
    engine::Object::DestroyImmediate(title);
    engine::Object::Destroy(box);  // deferred: still there this frame
    player->Step(0.25f);
    EXPECT_FLOAT_EQ(BoxX(), 50.f);
    // Carries out the deferred destruction. From here on `box` may not be read, so only the end of
    // the play is checked.
    Frame();
    player->Step(0.25f);
    player->Step(1.f);
    // Joined in one condition so that `ends[0]` is not read when the list is empty. The clip
    // completes even with none of its targets left.
    EXPECT_TRUE(ends.size() == 1 && ends[0].IsCompleted());
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(AnimationPlayerTest, AnimatedTransformPropertiesKeepTheAxesTheyDoNotName) {
    auto* t = panel->GetTransform();
    // Each axis starts with a value of its own, so an axis overwritten by mistake shows up in the
    // comparisons below.
    t->SetLocalScale({1.f, 3.f, 4.f});
    t->SetAnchoredPosition({5.f, 6.f});
    t->SetSizeDelta({10.f, 20.f});
    t->SetLocalEulerAngles({0.f, 0.f, 0.f});
    auto clip = NewClip("Axes");
    clip->AddTrack("", "RectTransform", "localScale.x").AddKey(0.f, 2.f);
    clip->AddTrack("", "RectTransform", "anchoredPosition.y").AddKey(0.f, 60.f);
    // Without an axis in the name the track writes both components.
    clip->AddTrack("", "RectTransform", "sizeDelta").AddKey(0.f, {30.f, 40.f});
    // Uses the component name "Transform" where the others use "RectTransform"; both reach the
    // panel's one transform.
    clip->AddTrack("", "Transform", "localEulerAngles.z").AddKey(0.f, 90.f);
    Add(clip);
    player->SampleAt("Axes", 0.f);
    EXPECT_EQ(t->GetLocalScale(), Vector3(2.f, 3.f, 4.f));
    EXPECT_EQ(t->GetAnchoredPosition(), Vector2(5.f, 60.f));
    EXPECT_EQ(t->GetSizeDelta(), Vector2(30.f, 40.f));
    // Compared as quaternions, because one rotation can be written as several sets of Euler
    // angles.
    EXPECT_TRUE(engine::Quaternion::Approximately(t->GetLocalRotation(),
                                                  engine::Quaternion::Euler(0.f, 0.f, 90.f)));
}

TEST_F(AnimationPlayerTest, ARotationTrackTurnsByQuaternions) {
    auto a = engine::Quaternion::Euler(0.f, 0.f, 0.f);
    auto b = engine::Quaternion::Euler(0.f, 0.f, 90.f);
    auto clip = NewClip("Turn");
    // A rotation key holds the quaternion's four components in the order x, y, z, w.
    clip->AddTrack("Box", "RectTransform", "localRotation")
        .AddKey(0.f, {a.x, a.y, a.z, a.w})
        .AddKey(1.f, {b.x, b.y, b.z, b.w});
    Add(clip);
    player->SampleAt("Turn", 0.5f);
    EXPECT_TRUE(engine::Quaternion::Approximately(
        box->GetTransform()->GetLocalRotation(), engine::Quaternion::Euler(0.f, 0.f, 45.f), 1e-4f));
}

// ---- In the frame loop

TEST_F(AnimationPlayerTest, TheFrameLoopMovesItOnScaledUnscaledOrNotAtAll) {
    struct Case {
        engine::AnimationUpdateMode mode;
        float expected;
    };
    const Case cases[] = {
        {engine::AnimationUpdateMode::Scaled, 1.25f},  // two frames of 0.25 s at half speed
        {engine::AnimationUpdateMode::Unscaled, 1.5f},
        {engine::AnimationUpdateMode::Manual, 1.f},
    };
    AddGrow();
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        player->SetUpdateMode(c.mode);
        engine::Time::SetTimeScale(0.5f);
        Frame();  // the time scale applies from the next frame on
        // Play starts at 0 and poses scale 1 at once, also when the play of the previous case is
        // still running. The manual case keeps exactly that pose, because its frames do not move
        // the playhead.
        player->Play("Grow");
        Frame(0.25);
        Frame(0.25);
        EXPECT_FLOAT_EQ(ScaleX(), c.expected);
    }
}

TEST_F(AnimationPlayerTest, AnInactivePlayerDoesNotMoveAndPlayAutomaticallyStartsOnEnable) {
    AddGrow();
    player->Play("Grow");
    Frame(0.25);
    panel->SetActive(false);
    Frame(0.25);
    EXPECT_FLOAT_EQ(ScaleX(), 1.25f);

    // Ends the play held at 0.25 s, so that the start below can only come from the automatic play
    // and not from an old play going on.
    player->Stop();
    player->SetPlayAutomatically(true);
    panel->SetActive(true);
    // The start happens inside SetActive, before any frame has run.
    EXPECT_TRUE(player->IsPlaying("Grow"));
    Frame(0.5);
    // 1.5 shows a fresh start from 0. A play resumed at 0.25 s would have reached 1.75.
    EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
}

TEST_F(AnimationPlayerTest, DestroyingThePlayerEndsItsPlaysAsStopped) {
    AddGrow();
    std::vector<AnimationEndReason> own;
    player->Play("Grow", [&](const AnimationEnd& e) { own.push_back(e.reason); });
    Frame(0.25);
    engine::Object::Destroy(panel);
    // The destruction is deferred and happens in this frame. The clip could be at 0.5 s of its 1 s
    // at most, so the end cannot be a completion.
    Frame(0.25);
    EXPECT_EQ(own, (std::vector<AnimationEndReason>{AnimationEndReason::Stopped}));
}

}  // namespace
