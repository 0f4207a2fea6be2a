#pragma once
#include "engine/nav/NavMesh.h"

namespace engine {

// The scene's navigation mesh, baked from the physics world's static colliders.
class Navigation {
public:
    // Bakes from every enabled, non-trigger collider without a body on `layers`, as the
    // transforms stand now (colliders made this frame included).
    static NavBakeResult Bake(const NavSettings& settings, LayerMask layers = kAllLayers);
    // Bakes again with the last settings and layers, after the world changed.
    static NavBakeResult Rebake();
    // Rebuilds only the tiles around `area`.
    static NavBakeResult Rebake(const Bounds& area);
    static NavPath CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask = 1);
    // True when some path was found; check the status for a complete one.
    static bool CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask, NavPath& out);
    static NavMesh& Mesh();
    static void Clear();
};

}  // namespace engine
