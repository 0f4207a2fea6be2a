#pragma once
#include <string>

#include "engine/core/Math.h"

namespace Kestrow {

// A saved position (value type, written inline in its owner).
struct Vector3Data {
    float x = 0, y = 0, z = 0;

    Vector3Data() = default;
    Vector3Data(float x, float y, float z) : x(x), y(y), z(z) {}
    Vector3Data(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    engine::Vec3 ToVector3() const { return {x, y, z}; }
    operator engine::Vec3() const { return ToVector3(); }
    // "[x, y, z]"
    std::string ToString() const;
    bool operator==(const Vector3Data&) const = default;
};

}  // namespace Kestrow
