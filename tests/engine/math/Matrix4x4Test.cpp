/*
 * Checks transform matrices mainly by sending points through them instead of comparing raw
 * elements. Most tests build a matrix with TRS, then compare the result with hand-worked numbers,
 * with the same steps applied one by one, or with the point they began from. ExpectNear compares
 * per component, since the rotations leave float rounding behind.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
    Matrix4x4 m = Matrix4x4::TRS({10, 20, 0}, Quaternion::Euler(0, 0, 90), {2, 3, 1});
    // (1, 1) scaled to (2, 3), turned to (-3, 2), moved to (7, 22).
    ExpectNear(m.MultiplyPoint({1, 1, 0}), {7, 22, 0});
    // Directions ignore the translation.
    ExpectNear(m.MultiplyVector({1, 1, 0}), {-3, 2, 0});
    ExpectNear(m.GetTranslation(), {10, 20, 0});
    // The determinant is the product of the scale factors, 2 * 3 * 1 = 6; rotation and translation
    // leave it unchanged.
    EXPECT_NEAR(m.Determinant(), 6.f, 1e-4f);
}

TEST(Matrix4x4Test, ProductMatchesApplyingInTurn) {
    Matrix4x4 a = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {1, 2, 1});
    Matrix4x4 b = Matrix4x4::TRS({-4, 0, 2}, Quaternion::Euler(0, 45, 0), {3, 3, 3});
    Vector3 p{0.5f, -1.5f, 2.f};
    ExpectNear((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)));
}

TEST(Matrix4x4Test, InverseUndoesTheTransform) {
    Matrix4x4 m = Matrix4x4::TRS({5, -7, 1}, Quaternion::Euler(15, 70, 200), {0.5f, 4, 2});
    Matrix4x4 inverse = m.Inverse();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-100, 50, 7}}) {
        // Coordinates reach 100 here, so rounding error grows and the tolerance is wider.
        ExpectNear(inverse.MultiplyPoint(m.MultiplyPoint(p)), p, 1e-3f);
    }
    Matrix4x4 identity = m * inverse;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(identity.m[i][j], i == j ? 1.f : 0.f, 1e-5f);
    }
}

TEST(Matrix4x4Test, SingularMatrixInvertsToZero) {
    // A zero y scale makes the determinant 0, so no true inverse exists.
    Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
    Matrix4x4 inverse = flat.Inverse();
    for (const auto& row : inverse.m) {
        for (float v : row) EXPECT_EQ(v, 0.f);
    }
}

}  // namespace
