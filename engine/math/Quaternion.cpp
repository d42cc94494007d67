/*
 * Builds, combines and interpolates rotations. Euler() composes three AngleAxis() turns and
 * GetEulerAngles() recovers angles from matrix entries, so the two must keep the same axis order.
 * Lerp() and Slerp() flip one input where needed to take the shorter arc, and Slerp() hands close
 * inputs to Lerp().
 */
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

float Wrap360(float degrees) {
    // fmod keeps the sign: -450 gives -90, which then becomes 270.
    float d = std::fmod(degrees, 360.f);
    if (d < 0.f) d += 360.f;
    // fmod of a value just below 0 can round to 360 after the addition.
    return d >= 360.f ? 0.f : d;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero()) return Identity();
    // A quaternion stores half the angle: 90 degrees about z gives z and w of about 0.707.
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    return AngleAxis(yDegrees, Vector3::Up()) * AngleAxis(xDegrees, Vector3::Right()) *
           AngleAxis(zDegrees, Vector3::Forward());
}

Vector3 Quaternion::GetEulerAngles() const {
    Quaternion q = Normalized();
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles come from.
    float m02 = 2.f * (q.x * q.z + q.w * q.y);
    float m12 = 2.f * (q.y * q.z - q.w * q.x);
    float m22 = 1.f - 2.f * (q.x * q.x + q.y * q.y);
    float m10 = 2.f * (q.x * q.y + q.w * q.z);
    float m11 = 1.f - 2.f * (q.x * q.x + q.z * q.z);
    // In this axis order m12 is minus the sine of the x angle. Rounding can push it just past 1,
    // where asin would return NaN.
    float sx = Mathf::Clamp(-m12, -1.f, 1.f);
    float ax = std::asin(sx);
    float ay = 0.f;
    float az = 0.f;
    // m02 and m22 share the factor cos(x), as do m10 and m11, and atan2 cancels it. Near 90
    // degrees that factor vanishes and the pairs no longer carry an angle.
    if (std::fabs(sx) < 0.99999f) {
        ay = std::atan2(m02, m22);
        az = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: y and z turn about the same axis, put it all in y.
        float m00 = 1.f - 2.f * (q.y * q.y + q.z * q.z);
        float m20 = 2.f * (q.x * q.z - q.w * q.y);
        // Euler(90, 30, 20) reads back as about (90, 10, 0): other angles, same rotation.
        ay = std::atan2(-m20, m00);
    }
    return {Wrap360(ax * Mathf::Rad2Deg), Wrap360(ay * Mathf::Rad2Deg),
            Wrap360(az * Mathf::Rad2Deg)};
}

Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Inverse() const {
    float n = Dot(*this, *this);
    // Dividing by the squared length gives the true inverse even when this is not of unit length.
    if (n < 1e-12f) return Identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    Vector3 u{x, y, z};
    // This short form assumes unit length; nothing here normalises.
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q 0 degrees apart; acos yields half the rotation angle,
    // hence the factor 2 below.
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return 2.f * std::acos(Mathf::Clamp(d, 0.f, 1.f)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // b and -b are the same rotation; a negative dot product means that -b is the nearer one.
    float sign = Dot(a, b) < 0.f ? -1.f : 1.f;
    Quaternion r{Mathf::Lerp(a.x, b.x * sign, t), Mathf::Lerp(a.y, b.y * sign, t),
                 Mathf::Lerp(a.z, b.z * sign, t), Mathf::Lerp(a.w, b.w * sign, t)};
    return r.Normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    Quaternion from = a.Normalized();
    Quaternion to = b.Normalized();
    float d = Dot(from, to);
    if (d < 0.f) {
        d = -d;
        to = {-to.x, -to.y, -to.z, -to.w};
    }
    // Close inputs bring sin(theta), the divisor below, near 0. The limit corresponds to a theta
    // of about 1.8 degrees.
    if (d > 0.9995f) return Lerp(from, to, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{from.x * wa + to.x * wb, from.y * wa + to.y * wb, from.z * wa + to.z * wb,
                      from.w * wa + to.w * wb}
        .Normalized();
}

bool Quaternion::Approximately(const Quaternion& a, const Quaternion& b, float tolerance) {
    // The tolerance applies to the cosine of half the angle, not to degrees: the default 1e-5
    // accepts rotations up to about half a degree apart.
    return std::fabs(std::fabs(Dot(a.Normalized(), b.Normalized())) - 1.f) <= tolerance;
}

}  // namespace engine
