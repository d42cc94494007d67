#include "engine/math/Quaternion.h"

#include <gtest/gtest.h>

#include "engine/math/Matrix4x4.h"

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(QuaternionTest, EulerRotationsTurnAxesAsExpected) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},     // about z: x towards y
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},     // about x: y towards z
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},     // about y: z towards x
        {{0, 0, 180}, {1, 2, 3}, {-1, -2, 3}},  // half turn keeps z
        // z first, then x, then y: x -> y (z), y -> z (x), z -> x (y).
        {{90, 90, 90}, {1, 0, 0}, {1, 0, 0}},
        {{90, 90, 0}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quaternion::Euler(c.euler) * c.input, c.expected);
        // The matrix form turns vectors the same way.
        ExpectNear(Matrix4x4::Rotate(Quaternion::Euler(c.euler)).MultiplyVector(c.input),
                   c.expected);
    }
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    const Vector3 cases[] = {{10, 20, 30},  {350, 45, 200}, {0, 0, 270},
                             {300, 359, 1}, {89, 180, 180}, {0, 0, 0}};
    for (Vector3 angles : cases) {
        SCOPED_TRACE(testing::Message() << angles.x << "," << angles.y << "," << angles.z);
        ExpectNear(Quaternion::Euler(angles).GetEulerAngles(), angles, 2e-3f);
    }
    // Negative and large angles come back wrapped.
    ExpectNear(Quaternion::Euler(-30, 0, 0).GetEulerAngles(), {330, 0, 0}, 2e-3f);
    ExpectNear(Quaternion::Euler(0, 0, 450).GetEulerAngles(), {0, 0, 90}, 2e-3f);
}

TEST(QuaternionTest, EulerAnglesAtGimbalLockStillGiveTheSameRotation) {
    for (Vector3 angles : {Vector3{90, 30, 20}, Vector3{270, 10, 50}}) {
        Quaternion q = Quaternion::Euler(angles);
        Vector3 back = q.GetEulerAngles();
        EXPECT_NEAR(back.z, 0.f, 1e-3f);
        EXPECT_TRUE(Quaternion::Approximately(Quaternion::Euler(back), q, 1e-5f));
    }
}

TEST(QuaternionTest, InverseAndCompositionUndoEachOther) {
    Quaternion a = Quaternion::Euler(20, 40, 60);
    Quaternion b = Quaternion::AngleAxis(33, {1, 2, 3});
    EXPECT_TRUE(Quaternion::Approximately(a * a.Inverse(), Quaternion::Identity()));
    // (a * b) applies b first.
    ExpectNear((a * b) * Vector3{1, 2, 3}, a * (b * Vector3{1, 2, 3}));
    ExpectNear(a.Inverse() * (a * Vector3{4, -5, 6}), {4, -5, 6}, 1e-4f);
}

TEST(QuaternionTest, AngleAndInterpolation) {
    Quaternion from = Quaternion::Euler(0, 0, 10);
    Quaternion to = Quaternion::Euler(0, 0, 100);
    EXPECT_NEAR(Quaternion::Angle(from, to), 90.f, 1e-3f);
    for (auto lerp : {&Quaternion::Lerp, &Quaternion::Slerp}) {
        EXPECT_TRUE(Quaternion::Approximately(lerp(from, to, 0.f), from));
        EXPECT_TRUE(Quaternion::Approximately(lerp(from, to, 1.f), to));
        // t is clamped.
        EXPECT_TRUE(Quaternion::Approximately(lerp(from, to, 2.f), to));
        // Halfway of a rotation about one axis is the middle angle.
        EXPECT_NEAR(lerp(from, to, 0.5f).GetEulerAngles().z, 55.f, 1e-2f);
    }
    // Slerp moves at a constant rate; a quarter of the way is 22.5 degrees.
    EXPECT_NEAR(Quaternion::Slerp(from, to, 0.25f).GetEulerAngles().z, 32.5f, 1e-2f);
    // q and -q are one rotation: interpolation takes the short way.
    Quaternion negated{-to.x, -to.y, -to.z, -to.w};
    EXPECT_NEAR(Quaternion::Slerp(from, negated, 0.5f).GetEulerAngles().z, 55.f, 1e-2f);
}

TEST(QuaternionTest, AngleAxisOfZeroAxisIsIdentity) {
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
}

}  // namespace
