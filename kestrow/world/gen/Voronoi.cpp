/*
 * Splits a square map into one convex cell per site. Generate draws the sites, then cuts the whole
 * square down once per other site with ClipBy, welds near-duplicate corners and chains the rest
 * into edges. Results go to the static sites and cells, which share their indices and are replaced
 * on each call. The work grows with the square of the site count.
 */
#include "kestrow/world/gen/Voronoi.h"

#include "engine/core/Random.h"

namespace Kestrow {
namespace {

// Keeps the part of the polygon on the side of the line where f >= 0 (Sutherland-Hodgman).
template <class F>
std::vector<Vec3> ClipBy(const std::vector<Vec3>& poly, F f) {
    std::vector<Vec3> out;
    if (poly.empty()) return out;
    out.reserve(poly.size() + 1);
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec3& a = poly[i];
        const Vec3& b = poly[(i + 1) % poly.size()];
        float fa = f(a), fb = f(b);
        if (fa >= 0) out.push_back(a);
        if ((fa >= 0) != (fb >= 0)) {
            // The signs differ here, so the divisor is never zero. With fa = 3 and fb = -1 the cut
            // lies at t = 0.75.
            float t = fa / (fa - fb);
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// Drops corners closer than 0.1 to the one before, as the edge chaining does.
std::vector<Vec3> Weld(const std::vector<Vec3>& poly) {
    std::vector<Vec3> out;
    for (const Vec3& p : poly) {
        if (!out.empty()) {
            Vec3 d = p - out.back();
            if (d.x * d.x + d.z * d.z < 0.01f) continue;
        }
        out.push_back(p);
    }
    // The polygon is a ring, so the last corners are also checked against the first.
    while (out.size() > 1) {
        Vec3 d = out.front() - out.back();
        if (d.x * d.x + d.z * d.z >= 0.01f) break;
        out.pop_back();
    }
    return out;
}

}  // namespace

void Voronoi::Clear() {
    sites.clear();
    cells.clear();
}

void Voronoi::Generate(float map_size, float nb_points) {
    Clear();
    for (int k = 1; static_cast<float>(k - 1) < nb_points; ++k) {
        // x and z are drawn in separate statements to fix their order; swapping them would change
        // the map a seed gives.
        float x = engine::Random::Range(-map_size, map_size);
        float z = engine::Random::Range(-map_size, map_size);
        sites.emplace_back(x, 0, z);
    }
    sites.emplace_back(0, 0, 3 * map_size);
    sites.emplace_back(0, 0, -3 * map_size);
    sites.emplace_back(3 * map_size, 0, 0);
    sites.emplace_back(-3 * map_size, 0, 0);

    const float m = map_size;
    for (size_t i = 0; i < sites.size(); ++i) {
        const Vec3 s = sites[i];
        // Counter-clockwise seen from above (+y), so x-z cross products of the sides are positive.
        std::vector<Vec3> poly = {Vec3(-m, 0, -m), Vec3(-m, 0, m), Vec3(m, 0, m), Vec3(m, 0, -m)};
        for (size_t j = 0; j < sites.size() && !poly.empty(); ++j) {
            if (j == i) continue;
            const Vec3 o = sites[j];
            if (o.x == s.x && o.z == s.z) {
                // Two sites on one spot: the later one gets nothing.
                if (j < i) poly.clear();
                continue;
            }
            Vec3 mid = (s + o) * 0.5f, n = s - o;
            // n points from the other site to this one, so the product is positive on this site's
            // side. For s at x = 0 and o at x = 4, a point at x = 1 gives 4 and stays, while x = 3
            // gives -4 and is cut.
            poly = ClipBy(poly, [&](const Vec3& p) { return (p.x - mid.x) * n.x + (p.z - mid.z) * n.z; });
        }
        VoronoiCell cell;
        cell.sitePos = s;
        cell.borderCoordinates = Weld(poly);
        const auto& b = cell.borderCoordinates;
        // A cell with fewer than three corners left gets no edges, but is still stored to keep the
        // indices aligned.
        for (size_t k = 0; b.size() >= 3 && k < b.size(); ++k)
            cell.edges.push_back({b[k], b[(k + 1) % b.size()], s});
        cells.push_back(std::move(cell));
    }
    for (VoronoiCell& cell : cells) {
        float r = engine::Random::Value(), g = engine::Random::Value(), b = engine::Random::Value();
        cell.color = {r, g, b, 1};
    }
}

}  // namespace Kestrow
