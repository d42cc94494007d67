/*
 * Builds, combines and applies affine transforms for column vectors, where a * b applies b first.
 * The builders start from the identity that a default Matrix4x4 holds and overwrite only the cells
 * they need. Determinant() and Inverse() both rest on the 3x3 minors.
 */
#include "engine/math/Matrix4x4.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    // The formula below holds for unit length only; a near-zero quaternion becomes the identity
    // here.
    Quaternion q = rotation.Normalized();
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r;
    r.m[0] = {1.f - 2.f * (yy + zz), 2.f * (xy - wz), 2.f * (xz + wy), 0.f};
    r.m[1] = {2.f * (xy + wz), 1.f - 2.f * (xx + zz), 2.f * (yz - wx), 0.f};
    r.m[2] = {2.f * (xz - wy), 2.f * (yz + wx), 1.f - 2.f * (xx + yy), 0.f};
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& q, Vector3 s) {
    Matrix4x4 r = Rotate(q);
    for (int row = 0; row < 3; ++row) {
        // Scaling the columns gives Translate * Rotate * Scale without two matrix products.
        r.m[row][0] *= s.x;
        r.m[row][1] *= s.y;
        r.m[row][2] *= s.z;
    }
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.f;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    }
    return r;
}

// The bottom row is not read and nothing is divided by w, so a projective matrix gets no
// perspective here.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z,
            m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

namespace {

// Determinant of the 3x3 minor that leaves out one row and one column.
float Minor(const std::array<std::array<float, 4>, 4>& a, int row, int col) {
    // Collects the three kept indexes in rising order: leaving out row 1 gives r = 0, 2, 3.
    int r[3], c[3];
    for (int i = 0, n = 0; i < 4; ++i)
        if (i != row) r[n++] = i;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != col) c[n++] = j;
    return a[r[0]][c[0]] * (a[r[1]][c[1]] * a[r[2]][c[2]] - a[r[1]][c[2]] * a[r[2]][c[1]]) -
           a[r[0]][c[1]] * (a[r[1]][c[0]] * a[r[2]][c[2]] - a[r[1]][c[2]] * a[r[2]][c[0]]) +
           a[r[0]][c[2]] * (a[r[1]][c[0]] * a[r[2]][c[1]] - a[r[1]][c[1]] * a[r[2]][c[0]]);
}

}  // namespace

float Matrix4x4::Determinant() const {
    float det = 0.f;
    // Expands along the top row with alternating signs. For Scale({2, 3, 4}) only j = 0 counts: 2
    // * 12 = 24.
    for (int j = 0; j < 4; ++j) det += (j % 2 ? -1.f : 1.f) * m[0][j] * Minor(m, 0, j);
    return det;
}

Matrix4x4 Matrix4x4::Inverse() const {
    float det = Determinant();
    Matrix4x4 r;
    // The limit is absolute, so tiny scales count as singular too: a uniform scale of 1e-7 has a
    // determinant of 1e-21.
    if (std::fabs(det) < 1e-20f) {
        for (auto& row : r.m) row.fill(0.f);
        return r;
    }
    // For Translate({5, 0, 0}), i = 3 and j = 0 give a minor of 5, negated because i + j is odd,
    // so r.m[0][3] is -5.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Adjugate: the transposed cofactor matrix.
            r.m[j][i] = ((i + j) % 2 ? -1.f : 1.f) * Minor(m, i, j) / det;
        }
    }
    return r;
}

}  // namespace engine
