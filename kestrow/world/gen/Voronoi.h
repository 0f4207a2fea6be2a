#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace Kestrow {

using engine::Vec3;

struct VoronoiEdge {
    Vec3 v1{0}, v2{0};
    Vec3 sitePos{0};
};

struct VoronoiCell {
    Vec3 sitePos{0};
    engine::Color color{1, 1, 1, 1};  // for display
    std::vector<VoronoiEdge> edges;
    std::vector<Vec3> borderCoordinates;  // the cell polygon, counter-clockwise seen from above
};

// The zone diagram of a generated world. Each cell is the square cut down by the half-planes
// nearer its site than every other site, which is the clipped Voronoi cell exactly and cannot
// get stuck on degenerate triangulations.
class Voronoi {
public:
    static inline std::vector<Vec3> sites;
    static inline std::vector<VoronoiCell> cells;

    // Draws ceil(nb_points) sites from the global random stream (x then z, in
    // [-map_size, map_size]), adds the four far sites, and builds the clipped cells; then one
    // colour per cell (three draws each).
    static void Generate(float map_size, float nb_points);
    static void Clear();
};

}  // namespace Kestrow
