#pragma once
// Private to engine/nav: the library side of NavMesh.
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <memory>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct DtNavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct DtQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// The grid every tile is cut from, fixed at a full bake.
struct NavGrid {
    float bmin[3] = {0, 0, 0}, bmax[3] = {0, 0, 0};
    int tiles_x = 0, tiles_z = 0;
    float tile_world = 0;
};

// Output of one tile: Detour tile data owned until handed to the mesh.
struct NavTileData {
    int tx = 0, tz = 0;
    unsigned char* data = nullptr;
    int size = 0;
    int polygons = 0;
    std::string error;
};

// Builds tiles [first, last) of the grid in parallel; geometry binned per tile.
std::vector<NavTileData> BuildNavTiles(const TriangleSoup& geometry, const NavSettings& s,
                                       const NavGrid& grid, const std::vector<std::pair<int, int>>& tiles);

struct NavMesh::Impl {
    NavSettings settings;
    NavGrid grid;
    std::unique_ptr<dtNavMesh, DtNavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query;
    int polygons = 0;
};

}  // namespace engine
