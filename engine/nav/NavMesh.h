#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/nav/NavPath.h"
#include "engine/nav/NavSettings.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
struct TriangleSoup;

struct NavBakeResult {
    bool ok = false;
    std::string message;  // why it failed
    int tiles = 0;
    int polygons = 0;
};

// A tiled navigation mesh baked from triangles, with synchronous path queries. One walkable
// area, flagged 1 (area mask bit 0).
class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Replaces the mesh. Tiles are built in parallel.
    NavBakeResult Bake(const TriangleSoup& geometry, const NavSettings& settings);
    // From the enabled, non-trigger colliders without a body on the given layers.
    NavBakeResult Bake(const PhysicsWorld& physics, const NavSettings& settings,
                       LayerMask layers = kAllLayers);
    // Rebuilds only the tiles touching `area` from new geometry (same settings); falls back
    // to a full bake when the area reaches past the baked grid.
    NavBakeResult Rebake(const TriangleSoup& geometry, const Bounds& area);
    void Clear();

    bool IsBaked() const;
    const NavSettings& GetSettings() const;

    // Answered before it returns. Ends are snapped to the mesh within GetSettings().snap_extents.
    NavPath CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask = 1) const;
    bool CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask, NavPath& out) const;
    // The mesh point nearest p within the snap box.
    std::optional<Vec3> SnapToMesh(const Vec3& p, uint32_t area_mask = 1) const;

    // The library mesh, for benchmarks that compare our queries with raw ones. Opaque on purpose.
    void* NativeMesh() const;

    struct Impl;

private:
    // Builds and swaps in the given tiles of the current grid.
    NavBakeResult BuildTiles(const TriangleSoup& geometry, const std::vector<std::pair<int, int>>& tiles);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
