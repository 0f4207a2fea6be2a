#pragma once
// Vector and rotation helpers in the game's convention: left-handed, y up, +z forward,
// +x right; Euler angles in degrees applied z, then x, then y.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static Color Lerp(const Color& a, const Color& b, float t);
};

constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;
constexpr float kEpsilon = 1e-5f;

namespace math {

inline const Vec3 kUp{0, 1, 0};
inline const Vec3 kForward{0, 0, 1};
inline const Vec3 kRight{1, 0, 0};
inline const Quat kIdentity{1, 0, 0, 0};  // glm order: w, x, y, z

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to 0..1
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float max_delta);
float Sign(float v);  // 1 for v >= 0, as game engines define it
// Half to even.
float Round(float v);
int RoundToInt(float v);
float Repeat(float t, float length);
float DeltaAngle(float a, float b);
float MoveTowardsAngle(float current, float target, float max_delta);
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt,
                 float max_speed = INFINITY);

float Length(const Vec3& v);
float SqrLength(const Vec3& v);
float Distance(const Vec3& a, const Vec3& b);
float Dot(const Vec3& a, const Vec3& b);
Vec3 Cross(const Vec3& a, const Vec3& b);
// Zero for vectors too short to normalise.
Vec3 Normalized(const Vec3& v);
Vec2 Normalized(const Vec2& v);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float max_delta);
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 Project(const Vec3& v, const Vec3& on);
// Unsigned angle in degrees.
float Angle(const Vec3& a, const Vec3& b);
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Vec3 Scale(const Vec3& a, const Vec3& b);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time, float dt,
                float max_speed = INFINITY);
Vec3 ClampMagnitude(const Vec3& v, float max_length);

Quat Euler(float x_deg, float y_deg, float z_deg);
Quat Euler(const Vec3& deg);
// Euler angles in degrees, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float deg, const Vec3& axis);
// Rotation whose forward is dir and whose up is as close to up as it can be.
Quat LookRotation(const Vec3& dir, const Vec3& up = kUp);
Quat RotateTowards(const Quat& from, const Quat& to, float max_degrees);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped
Quat Lerp(const Quat& a, const Quat& b, float t);
float Angle(const Quat& a, const Quat& b);
Quat Inverse(const Quat& q);
Quat FromToRotation(const Vec3& from, const Vec3& to);
inline Vec3 Rotate(const Quat& q, const Vec3& v) { return q * v; }
// The same vector on the ground plane.
inline Vec3 Horizontal(Vec3 v) { return {v.x, 0, v.z}; }

Mat4 TRS(const Vec3& pos, const Quat& rot, const Vec3& scale);

}  // namespace math
}  // namespace engine
