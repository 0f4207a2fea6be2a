/*
 * Measures polygons and points in the x-z plane and answers whether a spot is too near an already
 * placed entry. The polygon helpers keep no state. The index appends entries and, unless it is in
 * scan mode, files each one's number under its grid cell. Both spacing queries hand a search reach
 * and an exact distance test to one shared search, which visits cells or walks the list. The
 * largest radius added so far sets that reach, so it must be kept up to date with each insertion.
 */
#include "kestrow/world/gen/WorldGenTool.h"

#include <algorithm>
#include <limits>

namespace Kestrow {

// Takes the cross product over the base length: with a (0, 0), b (10, 0) and pos (3, 4) the
// product is -40, giving 4. When a and b coincide there is no line, so the distance to a is
// returned.
float WorldGenTool::GetEdgeDist(const Vec3& pos, const Vec3& a, const Vec3& b) {
    float dx = b.x - a.x, dz = b.z - a.z;
    float len = std::sqrt(dx * dx + dz * dz);
    if (len < 1e-6f) return std::sqrt((pos.x - a.x) * (pos.x - a.x) + (pos.z - a.z) * (pos.z - a.z));
    return std::fabs(dx * (a.z - pos.z) - (a.x - pos.x) * dz) / len;
}

bool WorldGenTool::IsPointInPolygon(const Vec3& point, const std::vector<Vec3>& polygon) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec3 &a = polygon[i], &b = polygon[j];
        // The first test passes only when the two ends differ in z, so the division has no zero
        // divisor.
        if ((a.z > point.z) != (b.z > point.z) && point.x < (b.x - a.x) * (point.z - a.z) / (b.z - a.z) + a.x)
            inside = !inside;
    }
    return inside;
}

float WorldGenTool::AreaSizePolygon(const std::vector<Vec3>& polygon) {
    float sum = 0;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        sum += polygon[j].x * polygon[i].z - polygon[i].x * polygon[j].z;
    return std::fabs(sum) * 0.5f;
}

Vec3 WorldGenTool::GetPolygonMin(const std::vector<Vec3>& polygon) {
    Vec3 m(std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max());
    for (const Vec3& p : polygon) m = Vec3(std::min(m.x, p.x), 0, std::min(m.z, p.z));
    return polygon.empty() ? Vec3(0) : m;
}

Vec3 WorldGenTool::GetPolygonMax(const std::vector<Vec3>& polygon) {
    Vec3 m(std::numeric_limits<float>::lowest(), 0, std::numeric_limits<float>::lowest());
    for (const Vec3& p : polygon) m = Vec3(std::max(m.x, p.x), 0, std::max(m.z, p.z));
    return polygon.empty() ? Vec3(0) : m;
}

void PlacementIndex::Clear() {
    entries_.clear();
    buckets_.clear();
    max_radius_ = 0;
}

void PlacementIndex::Add(const Vec3& pos, float radius) {
    entries_.push_back({pos, radius});
    max_radius_ = std::max(max_radius_, radius);
    if (!scan_) buckets_[Key(Cell(pos.x), Cell(pos.z))].push_back(static_cast<int>(entries_.size()) - 1);
}

template <class Test>
bool PlacementIndex::Any(const Vec3& p, float reach, Test test) const {
    if (scan_) {
        for (const Entry& e : entries_)
            if (test(e)) return true;
        return false;
    }
    // A square of cells covers the circle of reach: with cells of 4, p.x 5 and reach 3, x runs
    // from cell 0 to cell 2.
    int x0 = Cell(p.x - reach), x1 = Cell(p.x + reach), z0 = Cell(p.z - reach), z1 = Cell(p.z + reach);
    // A reach wider than the world is answered by the scan; the buckets would all be visited.
    if (static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1) > static_cast<long long>(buckets_.size()) * 4) {
        for (const Entry& e : entries_)
            if (test(e)) return true;
        return false;
    }
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) {
            auto it = buckets_.find(Key(x, z));
            if (it == buckets_.end()) continue;
            for (int i : it->second)
                if (test(entries_[static_cast<size_t>(i)])) return true;
        }
    return false;
}

bool PlacementIndex::AnyCloser(const Vec3& p, float extra) const {
    // No entry's radius exceeds max_radius_, so nothing outside this reach can pass the test; a
    // height difference only adds to the distance.
    return Any(p, max_radius_ + extra, [&](const Entry& e) {
        float dx = e.pos.x - p.x, dy = e.pos.y - p.y, dz = e.pos.z - p.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz) < e.radius + extra;
    });
}

bool PlacementIndex::AnyWithin(const Vec3& p, float at_least, float extra) const {
    return Any(p, std::max(at_least, max_radius_ + extra), [&](const Entry& e) {
        float dx = e.pos.x - p.x, dy = e.pos.y - p.y, dz = e.pos.z - p.z;
        float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        return d <= at_least || d <= e.radius + extra;
    });
}

}  // namespace Kestrow
