#pragma once
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Object;
}

namespace Kestrow {

using engine::Vec3;

// Polygon helpers of the world generator; everything works in the x-z plane.
class WorldGenTool {
public:
    // Distance from pos to the infinite line through a and b.
    static float GetEdgeDist(const Vec3& pos, const Vec3& a, const Vec3& b);
    // Even-odd crossing test over the corner positions.
    static bool IsPointInPolygon(const Vec3& point, const std::vector<Vec3>& polygon);
    static float AreaSizePolygon(const std::vector<Vec3>& polygon);
    static Vec3 GetPolygonMin(const std::vector<Vec3>& polygon);
    static Vec3 GetPolygonMax(const std::vector<Vec3>& polygon);
    // Editor icons do not exist at run time.
    static void SetIcon(engine::Object*, int) {}
};

// Placed objects by position, for the spacing tests of the scatter: a uniform grid of
// buckets, or (for comparison) the literal scan over every entry. Both answer the same.
class PlacementIndex {
public:
    struct Entry {
        Vec3 pos;
        float radius;  // the entry's own clearance
    };

    explicit PlacementIndex(float cell = 4.0f, bool scan = false) : cell_(cell), scan_(scan) {}
    void Clear();
    void Add(const Vec3& pos, float radius);
    // Some entry lies closer than (its radius + extra) to p (strictly), or, with at_least,
    // no farther than max(at_least, its radius + extra).
    bool AnyCloser(const Vec3& p, float extra) const;
    bool AnyWithin(const Vec3& p, float at_least, float extra) const;
    size_t Size() const { return entries_.size(); }

private:
    template <class Test>
    bool Any(const Vec3& p, float reach, Test test) const;
    long long Key(int x, int z) const { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned>(z); }
    int Cell(float v) const { return static_cast<int>(std::floor(v / cell_)); }

    float cell_;
    bool scan_;
    float max_radius_ = 0;
    std::vector<Entry> entries_;
    std::unordered_map<long long, std::vector<int>> buckets_;  // entries of each cell, in order
};

}  // namespace Kestrow
