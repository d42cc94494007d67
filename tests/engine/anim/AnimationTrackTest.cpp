/*
 * Checks the data side of animation without a player or a scene: how a track turns its keys into a
 * value at a given time, how each curve shapes the way between two keys, and how a clip derives
 * its length and orders its events. The caller of Sample passes the kind of value and the number
 * of components, and the kind decides whether the keys blend, step or turn. Results come back in
 * `v` for numbers and in `name` for texts.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationTrack.h"
#include "engine/anim/KeyInterpolation.h"
#include "engine/math/Quaternion.h"

namespace {

using engine::AnimationClip;
using engine::AnimationEvent;
using engine::AnimationTrack;
using engine::AnimValueKind;
using engine::KeyInterpolation;

struct SampleCase {
    float time;
    float expected;
};

TEST(AnimationTrackTest, SamplesEachSegmentByItsStartingKey) {
    AnimationTrack track("", "Probe", "value");
    // Added out of order on purpose: keys sort themselves.
    track.AddKey(2.f, 20.f, KeyInterpolation::EaseIn);
    track.AddKey(0.f, 0.f, KeyInterpolation::Linear);
    track.AddKey(3.f, 30.f);
    track.AddKey(1.f, 10.f, KeyInterpolation::Constant);

    // A key's curve rules the stretch up to the next key, so the constant key at 1 s holds 10
    // until 2 s and the curve of the last key plays no part.
    const SampleCase cases[] = {
        {-1.f, 0.f},                                // before the first key: the first value
        {0.f, 0.f},  {0.5f, 5.f},   {0.75f, 7.5f},  // linear
        {1.f, 10.f}, {1.5f, 10.f},  {1.99f, 10.f},  // constant holds until the next key
        {2.f, 20.f}, {2.5f, 22.5f},                 // ease in: 20 + 10 * 0.5^2
        {3.f, 30.f}, {10.f, 30.f},                  // at and after the last key
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(track.Sample(c.time, AnimValueKind::Vector, 1).v[0], c.expected)
            << "at " << c.time;
    }
    EXPECT_FLOAT_EQ(track.GetEndTime(), 3.f);
}

TEST(AnimationTrackTest, TwoKeysAtOneTimeMakeAnInstantJump) {
    AnimationTrack track("", "Probe", "value");
    // Both keys at 1 s are kept in the order they were added. The first ends the flat stretch at 0
    // and the second starts the one at 5, so no time lies between them and 1 s itself gives 5.
    track.AddKey(0.f, 0.f).AddKey(1.f, 0.f).AddKey(1.f, 5.f).AddKey(2.f, 5.f);
    EXPECT_FLOAT_EQ(track.Sample(0.999f, AnimValueKind::Vector, 1).v[0], 0.f);
    EXPECT_FLOAT_EQ(track.Sample(1.f, AnimValueKind::Vector, 1).v[0], 5.f);
    EXPECT_FLOAT_EQ(track.Sample(1.5f, AnimValueKind::Vector, 1).v[0], 5.f);
}

TEST(AnimationTrackTest, DiscretePropertiesStepWhateverTheKeysSay) {
    AnimationTrack flag("", "GameObject", "active");
    flag.AddKey(0.f, 1.f).AddKey(1.f, 0.f);
    // The keys name no curve, and as plain numbers they would blend to about 0.1 here. Sampling as
    // discrete holds the earlier key until the next is reached.
    EXPECT_FLOAT_EQ(flag.Sample(0.9f, AnimValueKind::Discrete, 1).v[0], 1.f);
    EXPECT_FLOAT_EQ(flag.Sample(1.f, AnimValueKind::Discrete, 1).v[0], 0.f);

    AnimationTrack sprite("", "Probe", "sprite");
    sprite.AddKey(0.f, std::string("a")).AddKey(0.5f, std::string("b"));
    // Text values have no numeric components, so the count is 0 and the result is read from
    // `name`.
    EXPECT_EQ(sprite.Sample(0.49f, AnimValueKind::Discrete, 0).name, "a");
    EXPECT_EQ(sprite.Sample(0.5f, AnimValueKind::Discrete, 0).name, "b");
}

TEST(AnimationTrackTest, VectorsBlendEachComponentAndRotationsAlongTheShorterArc) {
    AnimationTrack position("", "RectTransform", "anchoredPosition");
    position.AddKey(0.f, {0.f, 100.f}).AddKey(1.f, {10.f, 0.f});
    auto mid = position.Sample(0.25f, AnimValueKind::Vector, 2);
    EXPECT_FLOAT_EQ(mid.v[0], 2.5f);
    EXPECT_FLOAT_EQ(mid.v[1], 75.f);

    engine::Quaternion a = engine::Quaternion::Euler(0.f, 0.f, 10.f);
    // 350 degrees is 20 degrees the short way round.
    engine::Quaternion b = engine::Quaternion::Euler(0.f, 0.f, 350.f);
    AnimationTrack rotation("", "RectTransform", "localRotation");
    rotation.AddKey(0.f, {a.x, a.y, a.z, a.w}).AddKey(1.f, {b.x, b.y, b.z, b.w});
    auto r = rotation.Sample(0.5f, AnimValueKind::Rotation, 4);
    // Halfway between 10 and -10 degrees is no rotation at all. Blending the angles as numbers
    // would give 180 instead.
    EXPECT_TRUE(engine::Quaternion::Approximately({r.v[0], r.v[1], r.v[2], r.v[3]},
                                                  engine::Quaternion::Identity(), 1e-4f));
}

struct EaseCase {
    KeyInterpolation interpolation;
    const char* name;
    float atHalf;
};

TEST(KeyInterpolationTest, EveryCurveRunsFromZeroToOneAndHasItsShape) {
    // At half way ease in gives 0.5 * 0.5 = 0.25 and ease out its mirror, 1 - 0.25 = 0.75. Ease
    // out back is above 1 there, so code that uses a curve must accept values beyond the range of
    // its two keys.
    const EaseCase cases[] = {
        {KeyInterpolation::Linear, "linear", 0.5f},
        {KeyInterpolation::Constant, "constant", 0.f},
        {KeyInterpolation::EaseIn, "easeIn", 0.25f},
        {KeyInterpolation::EaseOut, "easeOut", 0.75f},
        {KeyInterpolation::EaseInOut, "easeInOut", 0.5f},
        {KeyInterpolation::EaseOutBack, "easeOutBack", 1.0876975f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(engine::ApplyKeyInterpolation(c.interpolation, 0.f), 0.f);
        // Holds for the constant curve too: it stays at 0 on the way and jumps to 1 at the end.
        EXPECT_FLOAT_EQ(engine::ApplyKeyInterpolation(c.interpolation, 1.f), 1.f);
        EXPECT_NEAR(engine::ApplyKeyInterpolation(c.interpolation, 0.5f), c.atHalf, 1e-5f);
        EXPECT_EQ(engine::ParseKeyInterpolation(c.name), c.interpolation);
        EXPECT_EQ(engine::GetKeyInterpolationName(c.interpolation), c.name);
    }
    // "step" is a second spelling that can only be read; the name written for this curve is
    // "constant". An unknown name gives an empty result and no fallback curve.
    EXPECT_EQ(engine::ParseKeyInterpolation("step"), KeyInterpolation::Constant);
    EXPECT_FALSE(engine::ParseKeyInterpolation("bounce").has_value());
}

TEST(AnimationClipTest, LengthIsTheLastKeyOrEventUnlessSetExplicitly) {
    AnimationClip clip("Pop");
    EXPECT_FLOAT_EQ(clip.GetLength(), 0.f);
    clip.AddTrack("", "Probe", "value").AddKey(0.f, 0.f).AddKey(0.5f, 1.f);
    clip.AddTrack("Box", "Probe", "value").AddKey(0.75f, 1.f);
    // The latest key over all tracks counts, so the second track sets the length.
    EXPECT_FLOAT_EQ(clip.GetLength(), 0.75f);
    clip.AddEvent(AnimationEvent::WithoutArgument(1.25f, "Done"));
    EXPECT_FLOAT_EQ(clip.GetLength(), 1.25f);

    // An explicit length may cut the clip short of its last key or event.
    clip.SetLength(0.4f);
    EXPECT_TRUE(clip.HasExplicitLength());
    EXPECT_FLOAT_EQ(clip.GetLength(), 0.4f);
    // Negative lengths become 0.
    clip.SetLength(-3.f);
    EXPECT_FLOAT_EQ(clip.GetLength(), 0.f);
    // Clearing the explicit length brings back the computed one, with the event at 1.25 s still
    // counted.
    clip.SetLength(std::nullopt);
    EXPECT_FLOAT_EQ(clip.GetLength(), 1.25f);
}

TEST(AnimationClipTest, EventsKeepTimeOrderAndTiesKeepTheOrderTheyWereAddedIn) {
    AnimationClip clip;
    clip.AddEvent(AnimationEvent::WithText(0.5f, "B", "1"));
    clip.AddEvent(AnimationEvent::WithText(0.1f, "A", ""));
    clip.AddEvent(AnimationEvent::WithText(0.5f, "C", "2"));
    std::vector<std::string> methods;
    for (const auto& e : clip.GetEvents()) methods.push_back(e.method);
    // "A" was added second but is earliest. "B" and "C" share 0.5 s and keep the order they were
    // added in, which fixes the order their calls go out.
    EXPECT_EQ(methods, (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
