// One Recast build per tile, run on worker threads.
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "engine/nav/NavMeshImpl.h"

namespace engine {
namespace {

// Recast objects must go back through the rcFree function that matches their type. Holding them in
// unique_ptr with these deleters lets the early returns in BuildTile release whatever was built so
// far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* h) const { rcFreeHeightField(h); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* h) const { rcFreeCompactHeightfield(h); }
};
struct ContourDeleter {
    void operator()(rcContourSet* c) const { rcFreeContourSet(c); }
};
struct PolyDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* d) const { rcFreePolyMeshDetail(d); }
};

// Must stay non-zero: a Detour query filter accepts a polygon only when its flags share a bit with
// the filter's include flags.
constexpr unsigned short kWalkableFlag = 1;

// Takes one tile from triangles to voxel spans, open space, regions, contours and polygons, and
// packs them for Detour. There are three outcomes: error set means failure, null data without an
// error means a tile with nothing to walk on, and otherwise data holds a Detour allocation that
// the caller owns. The entries of tris are triangle numbers, not vertex indices.
NavTileData BuildTile(rcContext& ctx, const TriangleSoup& geo, const std::vector<int>& tris,
                      const NavSettings& s, const NavGrid& grid, int tx, int tz) {
    NavTileData out;
    out.tx = tx;
    out.tz = tz;
    if (tris.empty()) return out;

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope;
    // Sizes in cells are rounded against the agent: height and radius up, climb down. A radius of
    // 0.5 with cells of 0.3 gives 1.67, so 2 cells.
    cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agent_climb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = int(s.edge_max_length / cfg.cs);
    cfg.maxSimplificationError = s.edge_max_error;
    cfg.minRegionArea = int(s.min_region_area);
    cfg.mergeRegionArea = int(s.merge_region_area);
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tile_size;
    // The border lets erosion and region building see the geometry just past the tile's edge, so
    // that neighbouring tiles agree where they meet. With a radius of 2 cells it is 5, and a
    // 64-cell tile is built 74 cells wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // Passing 0 turns height sampling off. Otherwise the setting is a multiple of the cell size: 6
    // with cells of 0.3 samples every 1.8 units.
    cfg.detailSampleDist = s.detail_sample_distance < 0.9f ? 0 : cfg.cs * s.detail_sample_distance;
    cfg.detailSampleMaxError = cfg.ch * s.detail_sample_max_error;

    // The box grows by the border on x and z only. With a grid starting at 0, a tile_world of 19.2
    // and 5 border cells of 0.3, tile 1 spans 17.7 to 39.9, which is 74 cells.
    cfg.bmin[0] = grid.bmin[0] + tx * grid.tile_world - cfg.borderSize * cfg.cs;
    cfg.bmin[1] = grid.bmin[1];
    cfg.bmin[2] = grid.bmin[2] + tz * grid.tile_world - cfg.borderSize * cfg.cs;
    cfg.bmax[0] = grid.bmin[0] + (tx + 1) * grid.tile_world + cfg.borderSize * cfg.cs;
    cfg.bmax[1] = grid.bmax[1];
    cfg.bmax[2] = grid.bmin[2] + (tz + 1) * grid.tile_world + cfg.borderSize * cfg.cs;

    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        out.error = "out of memory for a tile heightfield";
        return out;
    }
    // Recast reads the vertices as a flat float array, so Vec3 has to stay three packed floats.
    // The call to front() relies on the early return for an empty tris.
    const float* verts = &geo.vertices.front().x;
    int nverts = int(geo.vertices.size());
    std::vector<int> idx;
    idx.reserve(tris.size() * 3);
    for (int t : tris)
        for (int k = 0; k < 3; ++k) idx.push_back(geo.indices[size_t(t) * 3 + k]);
    // Zero is Recast's unwalkable area. The marking call only raises triangles that are flat
    // enough, so steep ones stay at zero and are still rasterised as obstacles.
    std::vector<unsigned char> areas(tris.size(), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nverts, idx.data(), int(tris.size()),
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nverts, idx.data(), areas.data(), int(tris.size()), *solid,
                              cfg.walkableClimb)) {
        out.error = "rasterising failed";
        return out;
    }
    // This filter goes first because it makes low steps walkable again and would otherwise undo
    // the work of the ledge filter.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        out.error = "compacting failed";
        return out;
    }
    // The compact form replaces the spans, so they are freed early to lower the peak memory when
    // several tiles build at once.
    solid.reset();
    // Pulling the walkable area in by the radius lets later path queries treat the agent as a
    // point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        out.error = "eroding by the agent radius failed";
        return out;
    }
    // The watershed build needs the distance field first, and && keeps that order; the monotone
    // build does without it.
    bool regions =
        s.monotone_regions
            ? rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)
            : rcBuildDistanceField(&ctx, *chf) &&
                  rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
    if (!regions) {
        out.error = "building regions failed";
        return out;
    }
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
        out.error = "building contours failed";
        return out;
    }
    if (cset->nconts == 0) return out;
    std::unique_ptr<rcPolyMesh, PolyDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        out.error = "building polygons failed";
        return out;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        out.error = "building the detail mesh failed";
        return out;
    }
    // Detour refuses to pack zero polygons, so without this return an empty tile would be reported
    // as a failure.
    if (pmesh->npolys == 0) return out;
    // Recast's walkable area id becomes 0 to match bit 0 of the area mask. The flags are left for
    // the caller to fill in.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = 0;
        pmesh->flags[i] = kWalkableFlag;
    }
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Detour takes these three in world units, so they come from the settings and not from the
    // rounded cell counts.
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_climb;
    params.tileX = tx;
    // Detour calls the second tile axis y; here it runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // These bounds no longer include the border, unlike those in cfg.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    if (!dtCreateNavMeshData(&params, &out.data, &out.size)) {
        out.error = "packing the tile failed";
        return out;
    }
    out.polygons = pmesh->npolys;
    return out;
}

}  // namespace

// Entry i of the result belongs to tiles[i]. The pairs must lie inside the grid and be distinct:
// slot keeps one index per grid cell, so a repeated pair would leave its earlier entry without
// triangles.
std::vector<NavTileData> BuildNavTiles(const TriangleSoup& geometry, const NavSettings& s,
                                       const NavGrid& grid, const std::vector<std::pair<int, int>>& tiles) {
    // Bin triangles into the tiles they reach, borders included.
    float border = (std::ceil(s.agent_radius / s.cell_size) + 3) * s.cell_size;
    // Maps a grid cell to its position in tiles, row by row along z, with -1 for cells not being
    // built. In a grid 4 tiles wide, tile (1, 2) is at 9.
    std::vector<int> slot(size_t(grid.tiles_x) * grid.tiles_z, -1);
    for (size_t i = 0; i < tiles.size(); ++i)
        slot[size_t(tiles[i].second) * grid.tiles_x + tiles[i].first] = int(i);
    std::vector<std::vector<int>> bins(tiles.size());
    size_t ntris = geometry.indices.size() / 3;
    for (size_t t = 0; t < ntris; ++t) {
        Vec3 a = geometry.vertices[geometry.indices[t * 3]];
        Vec3 b = geometry.vertices[geometry.indices[t * 3 + 1]];
        Vec3 c = geometry.vertices[geometry.indices[t * 3 + 2]];
        Vec3 lo = glm::min(a, glm::min(b, c)), hi = glm::max(a, glm::max(b, c));
        // With tiles of 19.2, a border of 1.5 and a grid starting at 0, a triangle from x 18 to 19
        // lands in tiles 0 and 1, because 20.5 / 19.2 is above 1. Clamping keeps the slot index in
        // range, and a triangle wholly outside leaves an empty range.
        int x0 = std::max(0, int(std::floor((lo.x - border - grid.bmin[0]) / grid.tile_world)));
        int x1 =
            std::min(grid.tiles_x - 1, int(std::floor((hi.x + border - grid.bmin[0]) / grid.tile_world)));
        int z0 = std::max(0, int(std::floor((lo.z - border - grid.bmin[2]) / grid.tile_world)));
        int z1 =
            std::min(grid.tiles_z - 1, int(std::floor((hi.z + border - grid.bmin[2]) / grid.tile_world)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                if (int k = slot[size_t(z) * grid.tiles_x + x]; k >= 0) bins[k].push_back(int(t));
    }

    std::vector<NavTileData> out(tiles.size());
    // The atomic counter gives each index to one thread, so a slow tile does not hold up the rest.
    // Threads write to separate elements of a vector that is already full size, so no lock is
    // needed.
    std::atomic<size_t> next{0};
    auto work = [&] {
        rcContext ctx(false);
        for (size_t i = next++; i < tiles.size(); i = next++)
            out[i] = BuildTile(ctx, geometry, bins[i], s, grid, tiles[i].first, tiles[i].second);
    };
    // hardware_concurrency may return 0 when the count is unknown.
    unsigned n = s.threads > 0 ? unsigned(s.threads) : std::max(1u, std::thread::hardware_concurrency());
    n = unsigned(std::min<size_t>(n, tiles.size()));
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works too: n = 8 starts 7 threads. They must
    // be joined before returning, since the lambda refers to locals of this function.
    for (unsigned i = 1; i < n; ++i) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    return out;
}

}  // namespace engine
