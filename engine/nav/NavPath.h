#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class NavPathStatus : uint8_t { Complete = 0, Partial = 1, Invalid = 2 };

// A path from a search: corners from the start to the end (both snapped to the mesh).
// Partial paths end at the reachable point nearest the target.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;
    bool Complete() const { return status == NavPathStatus::Complete; }
    void Clear() {
        status = NavPathStatus::Invalid;
        corners.clear();
    }
};

}  // namespace engine
