/*
 * Implements scalar, vector, colour and quaternion arithmetic as stateless functions over glm
 * types; smoothing keeps its state in a velocity the caller passes back in each step. Clamping
 * bounds interpolation factors and the inputs of acos and asin, and normalising turns near-zero
 * vectors into exact zero, which the rotation builders test to pick a fallback.
 */
#include "engine/core/Math.h"

#include <algorithm>

namespace engine {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

namespace math {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
float MoveTowards(float c, float t, float d) {
    if (std::fabs(t - c) <= d) return t;
    return c + Sign(t - c) * d;
}
float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
float Round(float v) { return std::nearbyint(v); }
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// The floor makes negative input wrap upward: -30 with length 360 gives -30 + 360 = 330. The clamp
// catches rounding that lands just outside the range.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// The short way round, in (-180, 180]: from 350 to 10, -340 repeats to 20; from 10 to 350, 340
// becomes -20.
float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
float MoveTowardsAngle(float c, float t, float d) {
    float delta = DeltaAngle(c, t);
    if (-d < delta && delta < d) return t;
    // Aiming at c + delta goes the short way, and the result is not wrapped: 350 towards 10 by 15
    // gives 365.
    return MoveTowards(c, c + delta, d);
}
// One step of a critically damped spring. The polynomial stands in for e^-x, and velocity must
// persist between calls for the same value.
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt, float max_speed) {
    smooth_time = std::max(0.0001f, smooth_time);
    float omega = 2.0f / smooth_time;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original_to = target;
    float max_change = max_speed * smooth_time;
    // Limiting the gap limits the speed; target moves with it, so original_to keeps the real goal.
    change = Clamp(change, -max_change, max_change);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the output has crossed the goal: rising from 0 to 10, an output of 10.2 snaps back
    // to 10 and velocity becomes 0.
    if ((original_to - current > 0.0f) == (output > original_to)) {
        output = original_to;
        velocity = dt > 0 ? (output - original_to) / dt : 0;
    }
    return output;
}

float Length(const Vec3& v) { return std::sqrt(SqrLength(v)); }
float SqrLength(const Vec3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float Distance(const Vec3& a, const Vec3& b) { return Length(a - b); }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalized(const Vec3& v) {
    float len = Length(v);
    return len > kEpsilon ? v / len : Vec3(0);
}
Vec2 Normalized(const Vec2& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > kEpsilon ? v / len : Vec2(0);
}
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 MoveTowards(const Vec3& c, const Vec3& t, float d) {
    Vec3 delta = t - c;
    float dist = Length(delta);
    // The zero test matters for a negative d, where the division below would be 0 / 0.
    if (dist <= d || dist == 0.0f) return t;
    return c + delta / dist * d;
}
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& n) {
    float sq = SqrLength(n);
    if (sq < 1e-12f) return v;
    return v - n * (Dot(v, n) / sq);
}
Vec3 Project(const Vec3& v, const Vec3& on) {
    float sq = SqrLength(on);
    if (sq < 1e-12f) return Vec3(0);
    return on * (Dot(v, on) / sq);
}
float Angle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(SqrLength(a) * SqrLength(b));
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine of parallel vectors past 1, where acos returns NaN.
    float d = Clamp(Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = Angle(from, to);
    Vec3 c = Cross(from, to);
    float s = Sign(axis.x * c.x + axis.y * c.y + axis.z * c.z);
    return a * s;
}
Vec3 Scale(const Vec3& a, const Vec3& b) { return a * b; }
Vec3 SmoothDamp(const Vec3& c, const Vec3& t, Vec3& vel, float st, float dt, float ms) {
    return {SmoothDamp(c.x, t.x, vel.x, st, dt, ms), SmoothDamp(c.y, t.y, vel.y, st, dt, ms),
            SmoothDamp(c.z, t.z, vel.z, st, dt, ms)};
}
Vec3 ClampMagnitude(const Vec3& v, float max_length) {
    float sq = SqrLength(v);
    if (sq > max_length * max_length) return Normalized(v) * max_length;
    return v;
}

Quat AngleAxis(float deg, const Vec3& axis) { return glm::angleAxis(deg * kDeg2Rad, Normalized(axis)); }

Quat Euler(float x, float y, float z) {
    // z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}
Quat Euler(const Vec3& d) { return Euler(d.x, d.y, d.z); }

Vec3 EulerAngles(const Quat& q0) {
    Quat q = glm::normalize(q0);
    // Rotation matrix of q; with R = Ry * Rx * Rz, m12 = -sin(x).
    glm::mat3 m = glm::mat3_cast(q);
    // glm is column-major: m[col][row]
    float m12 = m[2][1];  // row 1, col 2
    float x = std::asin(Clamp(-m12, -1.0f, 1.0f));
    float y, z;
    // Near x = 90 or -90, cos(x) nears 0 and scales every term used here, leaving atan2 only
    // noise. The limit of 0.9999 is reached at about 89.2 degrees.
    if (std::fabs(m12) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // -90 becomes 270. A tiny negative angle plus 360 can round to exactly 360, which the last
    // test sends back to 0.
    auto wrap = [](float r) {
        float d = r * kRad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(const Vec3& dir, const Vec3& up) {
    Vec3 f = Normalized(dir);
    if (SqrLength(f) < 1e-12f) return kIdentity;
    Vec3 r = Cross(up, f);
    // Up cross forward gives right in this convention (y cross z is x), but parallel inputs give
    // zero.
    if (SqrLength(r) < 1e-12f) {
        // Looking straight along up: pick any right vector.
        r = Cross(kForward, f);
        if (SqrLength(r) < 1e-12f) r = kRight;
    }
    r = Normalized(r);
    Vec3 u = Cross(f, r);
    glm::mat3 m(r, u, f);  // columns
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quat& a, const Quat& b) {
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.0f);
    // A half-angle cosine this near 1 counts as no rotation, so differences below about 0.16
    // degrees read as 0 and RotateTowards then returns its target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRad2Deg;
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }
Quat Lerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation; flipping b on a negative dot blends along the shorter arc.
    Quat bb = glm::dot(a, b) < 0 ? -b : b;
    return glm::normalize(a * (1 - t) + bb * t);
}

Quat RotateTowards(const Quat& from, const Quat& to, float max_degrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::normalize(glm::slerp(from, to, std::min(1.0f, max_degrees / angle)));
}

Quat Inverse(const Quat& q) { return glm::inverse(q); }

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 f = Normalized(from), t = Normalized(to);
    if (SqrLength(f) == 0 || SqrLength(t) == 0) return kIdentity;
    float d = Dot(f, t);
    // Opposite vectors leave both 1 + d and the cross product near 0, so no axis can be read from
    // them; half a turn about a perpendicular axis is used instead.
    if (d < -0.999999f) {
        Vec3 axis = Cross(kRight, f);
        if (SqrLength(axis) < 1e-6f) axis = Cross(kUp, f);
        return glm::angleAxis(3.14159265f, Normalized(axis));
    }
    Vec3 c = Cross(f, t);
    // 1 + cos and sin stand in the ratio of the half angle's cos and sin, so normalising is
    // enough. At 90 degrees both are 1, a half angle of 45.
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Mat4 TRS(const Vec3& pos, const Quat& rot, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rot);
    // Scaling the columns equals rotation times scale, so points are scaled first, then rotated,
    // then moved.
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(pos, 1.0f);
    return m;
}

}  // namespace math
}  // namespace engine
