#pragma once
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Math.h"

namespace Kestrow {

// The space any world may use: every island, cave and generated map lies well inside, and the
// navigation mesh can be baked over all of it. Positions from outside (console, placement,
// saved records) are checked against it before anything is built there.
struct WorldBounds {
    static constexpr float kHalfWidth = 1000;  // x and z run from -kHalfWidth to +kHalfWidth
    static constexpr float kBottom = -500;
    static constexpr float kTop = 500;

    static bool Contains(const engine::Vec3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
               std::fabs(p.x) <= kHalfWidth && std::fabs(p.z) <= kHalfWidth && p.y >= kBottom && p.y <= kTop;
    }
    // A quaternion the transform can normalise (zero reads as no turn); NaN, infinite or
    // overflowing parts cannot be.
    static bool IsRotation(const engine::Quat& q) {
        return std::isfinite(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w) &&
               std::isfinite(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    }
    static std::string Describe() { return "x and z within ±1000, y within -500..500"; }
    // "(x, y, z)", readable for any value.
    static std::string Text(const engine::Vec3& p) {
        return "(" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + ")";
    }

private:
    static std::string Number(float v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", double(v));
        return buf;
    }
};

}  // namespace Kestrow
