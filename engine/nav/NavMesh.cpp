/*
 * Cuts walkable geometry into a grid of square tiles, loads them into a Detour mesh and answers
 * path and snap queries against it. A full bake validates its input, fixes the grid and allocates
 * the mesh. A partial bake keeps both and picks the tiles an area touches. Both end in the same
 * step, which swaps the tiles in and makes a new query object. Queries return nothing until that
 * has happened. Mesh, query, grid, settings and polygon count are shared through impl_, and the
 * query points into the mesh.
 */
#include "engine/nav/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/Recast.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshImpl.h"

namespace engine {
namespace {

constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

// Copies the highest set bit of v - 1 into every lower bit, then adds one. Subtracting first keeps
// exact powers unchanged: 8 stays 8, while 36 becomes 35, then 63, then 64.
unsigned NextPow2(unsigned v) {
    v--;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return v + 1;
}

// Rounds down, so it is exact only for powers of two; 64 gives 6, and 0 gives 0.
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while (v >>= 1) r++;
    return r;
}

// Returns an empty string when the settings pass. The float tests are written as negated "good"
// conditions so that NaN, which fails every comparison, is rejected too.
std::string CheckSettings(const NavSettings& s) {
    if (!(s.cell_size > 0) || !(s.cell_height > 0)) return "cell size and height must be above 0";
    if (!(s.agent_radius >= 0) || !(s.agent_height > 0) || !(s.agent_climb >= 0)) return "bad agent size";
    if (!(s.agent_max_slope >= 0 && s.agent_max_slope < 90)) return "agent slope must be in 0..90";
    if (s.tile_size < 8 || s.tile_size > 1024) return "tile size must be in 8..1024 cells";
    return {};
}

}  // namespace

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

// The query goes first because it holds a raw pointer to the mesh. Settings and grid stay, so a
// later Rebake can still run a full bake with the last settings.
void NavMesh::Clear() {
    impl_->query.reset();
    impl_->mesh.reset();
    impl_->polygons = 0;
}

// Borrowed pointer: null before a bake, and dangling once Clear or a full Bake has replaced the
// mesh.
void* NavMesh::NativeMesh() const { return impl_->mesh.get(); }

// Also true after a bake that reported failed tiles, since the other tiles remain in the mesh.
bool NavMesh::IsBaked() const { return impl_->mesh != nullptr; }
const NavSettings& NavMesh::GetSettings() const { return impl_->settings; }

NavBakeResult NavMesh::Bake(const PhysicsWorld& physics, const NavSettings& settings, LayerMask layers) {
    return Bake(physics.GatherStaticGeometry(layers), settings);
}

NavBakeResult NavMesh::Bake(const TriangleSoup& geometry, const NavSettings& settings) {
    NavBakeResult r;
    if (std::string bad = CheckSettings(settings); !bad.empty()) {
        r.message = "navigation settings: " + bad;
        Log::Error(r.message);
        return r;
    }
    // Bad settings return above and leave the previous mesh usable. From here on the old mesh is
    // gone, so a refusal leaves nothing baked.
    Clear();
    impl_->settings = settings;
    if (geometry.indices.size() < 3) {
        r.message = "navigation bake: no walkable geometry";
        Log::Warning(r.message);
        return r;
    }
    NavGrid& g = impl_->grid;
    Vec3 lo(INFINITY), hi(-INFINITY);
    bool finite = true;
    // Walks indices rather than vertices, so points that no triangle uses neither stretch the grid
    // nor cause a refusal.
    for (int i : geometry.indices) {
        if (i < 0 || size_t(i) >= geometry.vertices.size()) {
            r.message = "navigation bake: a triangle names a vertex that does not exist";
            Log::Error(r.message);
            return r;
        }
        const Vec3& v = geometry.vertices[size_t(i)];
        finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Refused, never cut down: a mesh that leaves out part of the world would lie.
    auto refuse = [&](const std::string& why) {
        r.message = "navigation bake: " + why;
        Log::Error(r.message);
        return r;
    };
    if (!finite) return refuse("the geometry has a point that is not finite");
    if ((double(hi.y) - lo.y) / settings.cell_height > RC_SPAN_MAX_HEIGHT)
        return refuse("the geometry is " + std::to_string(int(hi.y - lo.y)) +
                      " units high; at this cell height a mesh holds " +
                      std::to_string(int(RC_SPAN_MAX_HEIGHT * settings.cell_height)));
    // With 64 cells of 0.3 a tile is 19.2 units wide, so geometry 100 units across needs ceil(5.2)
    // = 6 tiles. The counts stay in double until the limit is checked, because a huge area could
    // overflow an int. The minimum of 1 covers geometry with no extent on an axis.
    const double tile_world = double(settings.tile_size) * settings.cell_size;
    const double tiles_x = std::max(1.0, std::ceil((double(hi.x) - lo.x) / tile_world));
    const double tiles_z = std::max(1.0, std::ceil((double(hi.z) - lo.z) / tile_world));
    constexpr double kMaxTiles = 1 << 14;
    if (tiles_x * tiles_z > kMaxTiles)
        return refuse("the area needs more tiles than a mesh holds; raise the tile size");
    for (int k = 0; k < 3; ++k) {
        g.bmin[k] = lo[k];
        g.bmax[k] = hi[k];
    }
    g.tile_world = float(tile_world);
    g.tiles_x = int(tiles_x);
    g.tiles_z = int(tiles_z);

    // Tile and polygon indices share 22 bits of a 32-bit Detour reference, which leaves the 10
    // salt bits that init requires. A 6 by 6 grid has 36 tiles, rounded up to 64: 6 tile bits and
    // 16 polygon bits, or 65536 polygons per tile. More tiles therefore mean fewer polygons in
    // each.
    unsigned tile_bits = std::min(Log2(NextPow2(unsigned(g.tiles_x * g.tiles_z))), 14u);
    unsigned poly_bits = 22 - tile_bits;
    dtNavMeshParams params{};
    dtVcopy(params.orig, g.bmin);
    params.tileWidth = g.tile_world;
    params.tileHeight = g.tile_world;
    params.maxTiles = 1 << tile_bits;
    params.maxPolys = 1 << poly_bits;
    impl_->mesh.reset(dtAllocNavMesh());
    if (!impl_->mesh || dtStatusFailed(impl_->mesh->init(&params))) {
        Clear();
        return refuse("could not set up the mesh");
    }
    // Every tile of the grid just made: straight to the build, since the grid holds the area
    // by construction and a bounds test in floats could send it back here for ever.
    std::vector<std::pair<int, int>> tiles;
    tiles.reserve(size_t(g.tiles_x) * size_t(g.tiles_z));
    for (int z = 0; z < g.tiles_z; ++z)
        for (int x = 0; x < g.tiles_x; ++x) tiles.emplace_back(x, z);
    return BuildTiles(geometry, tiles);
}

NavBakeResult NavMesh::Rebake(const TriangleSoup& geometry, const Bounds& area) {
    if (!impl_->mesh) return Bake(geometry, impl_->settings);
    const NavGrid& g = impl_->grid;
    Vec3 lo = area.Min(), hi = area.Max();
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(lo[k]) || !std::isfinite(hi[k])) {
            NavBakeResult r;
            r.message = "navigation bake: the area to rebuild is not finite";
            Log::Error(r.message);
            return r;
        }
    const float eps = 1e-3f;
    // The sides are tested against whole tiles, since the last row may reach past the geometry,
    // but the height against the baked geometry itself. The small tolerance keeps rounding at the
    // edge from forcing a full bake.
    if (lo.x < g.bmin[0] - eps || lo.z < g.bmin[2] - eps ||
        hi.x > g.bmin[0] + g.tiles_x * g.tile_world + eps ||
        hi.z > g.bmin[2] + g.tiles_z * g.tile_world + eps || hi.y > g.bmax[1] + eps || lo.y < g.bmin[1] - eps)
        return Bake(geometry, impl_->settings);
    // Tiles whose cells (and borders) the area reaches.
    float border =
        (std::ceil(impl_->settings.agent_radius / impl_->settings.cell_size) + 3) * impl_->settings.cell_size;
    // A tile also depends on geometry just outside it, so the area is widened by the border.
    // Radius 0.5 with cells of 0.3 gives 2 + 3 cells, or 1.5 units: an area starting 20 units in
    // reaches back to 18.5 and so includes tile 0, which ends at 19.2. Clamping keeps the widened
    // range on the grid.
    int x0 = std::max(0, int(std::floor((lo.x - border - g.bmin[0]) / g.tile_world)));
    int x1 = std::min(g.tiles_x - 1, int(std::floor((hi.x + border - g.bmin[0]) / g.tile_world)));
    int z0 = std::max(0, int(std::floor((lo.z - border - g.bmin[2]) / g.tile_world)));
    int z1 = std::min(g.tiles_z - 1, int(std::floor((hi.z + border - g.bmin[2]) / g.tile_world)));
    std::vector<std::pair<int, int>> tiles;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) tiles.emplace_back(x, z);
    return BuildTiles(geometry, tiles);
}

NavBakeResult NavMesh::BuildTiles(const TriangleSoup& geometry,
                                  const std::vector<std::pair<int, int>>& tiles) {
    NavBakeResult r;
    const NavGrid& g = impl_->grid;
    std::vector<NavTileData> built = BuildNavTiles(geometry, impl_->settings, g, tiles);
    dtNavMesh& mesh = *impl_->mesh;
    r.ok = true;
    for (NavTileData& t : built) {
        // The old tile goes even if its replacement is empty or failed, so stale ground never
        // survives. Its polygons are subtracted before removal, while the header can still be
        // read.
        if (dtTileRef old = mesh.getTileRefAt(t.tx, t.tz, 0)) {
            const dtMeshTile* tile = mesh.getTileByRef(old);
            impl_->polygons -= tile && tile->header ? tile->header->polyCount : 0;
            mesh.removeTile(old, nullptr, nullptr);
        }
        if (!t.error.empty()) {
            r.ok = false;
            r.message =
                "navigation bake: tile " + std::to_string(t.tx) + "," + std::to_string(t.tz) + ": " + t.error;
        }
        if (!t.data) continue;
        // With DT_TILE_FREE_DATA the mesh owns the buffer once the add succeeds; on failure it is
        // still ours to free.
        if (dtStatusFailed(mesh.addTile(t.data, t.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(t.data);
            r.ok = false;
            r.message = "navigation bake: could not add a tile";
            continue;
        }
        impl_->polygons += t.polygons;
    }
    if (!r.ok) Log::Error(r.message);
    impl_->query.reset(dtAllocNavMeshQuery());
    if (!impl_->query ||
        dtStatusFailed(impl_->query->init(impl_->mesh.get(), impl_->settings.max_search_nodes))) {
        // This destroys the object that the local mesh reference names, so the function must
        // return without touching it again.
        Clear();
        r.ok = false;
        r.message = "navigation bake: could not set up path queries";
        Log::Error(r.message);
        return r;
    }
    // Counts the whole grid, so a partial rebake also reports totals for the full mesh.
    for (int z = 0; z < g.tiles_z; ++z)
        for (int x = 0; x < g.tiles_x; ++x) r.tiles += mesh.getTileAt(x, z, 0) != nullptr;
    r.polygons = impl_->polygons;
    return r;
}

std::optional<Vec3> NavMesh::SnapToMesh(const Vec3& p, uint32_t area_mask) const {
    if (!impl_->query) return std::nullopt;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xffff));
    filter.setExcludeFlags(0);
    dtPolyRef ref = 0;
    float nearest[3];
    const Vec3& ext = impl_->settings.snap_extents;
    // The search can succeed without finding a polygon, which shows only as a zero ref, so both
    // are checked.
    if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, &ext.x, &filter, &ref, nearest)) || !ref)
        return std::nullopt;
    return Vec3(nearest[0], nearest[1], nearest[2]);
}

// Snaps both ends, finds a corridor of polygons between them, then pulls it straight into corners.
// On failure out stays empty and Invalid.
bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask, NavPath& out) const {
    out.Clear();
    dtNavMeshQuery* q = impl_->query.get();
    if (!q) return false;
    dtQueryFilter filter;
    filter.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xffff));
    filter.setExcludeFlags(0);
    const Vec3& ext = impl_->settings.snap_extents;
    dtPolyRef start_ref = 0, end_ref = 0;
    float spos[3], epos[3];
    if (dtStatusFailed(q->findNearestPoly(&from.x, &ext.x, &filter, &start_ref, spos)) || !start_ref)
        return false;
    if (dtStatusFailed(q->findNearestPoly(&to.x, &ext.x, &filter, &end_ref, epos)) || !end_ref) return false;

    dtPolyRef polys[kMaxPathPolys];
    int npolys = 0;
    dtStatus st = q->findPath(start_ref, end_ref, spos, epos, &filter, polys, &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // A corridor that ends on another polygon counts as partial too, for instance one cut off at
    // kMaxPathPolys. The target then moves to the point of the last polygon nearest the wanted
    // end.
    bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[npolys - 1] != end_ref;
    float target[3] = {epos[0], epos[1], epos[2]};
    if (partial) q->closestPointOnPoly(polys[npolys - 1], epos, target, nullptr);

    float corners[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int ncorners = 0;
    if (dtStatusFailed(
            q->findStraightPath(spos, target, polys, npolys, corners, flags, refs, &ncorners, kMaxCorners)))
        return false;
    out.corners.reserve(size_t(ncorners));
    for (int i = 0; i < ncorners; ++i)
        out.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    out.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return true;
}

// Failure shows only in the result, as status Invalid with no corners.
NavPath NavMesh::CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask) const {
    NavPath p;
    CalculatePath(from, to, area_mask, p);
    return p;
}

}  // namespace engine
