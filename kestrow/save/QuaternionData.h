#pragma once
#include <string>

#include "engine/core/Math.h"

namespace Kestrow {

// A saved rotation (value type, written inline in its owner).
struct QuaternionData {
    float x = 0, y = 0, z = 0, w = 0;

    QuaternionData() = default;
    QuaternionData(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    QuaternionData(const engine::Quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}
    engine::Quat ToQuaternion() const { return engine::Quat(w, x, y, z); }
    operator engine::Quat() const { return ToQuaternion(); }
    // "[x, y, z, w]"
    std::string ToString() const;
    bool operator==(const QuaternionData&) const = default;
};

}  // namespace Kestrow
