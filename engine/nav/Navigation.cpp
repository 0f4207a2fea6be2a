/*
 * Keeps one process-wide navigation mesh with the settings and layers of the last full bake, and
 * forwards the static calls to it. A bake first syncs transforms, then gathers static triangles on
 * the stored layers and hands them to the mesh.
 */
#include "engine/nav/Navigation.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

struct NavigationState {
    NavMesh mesh;
    NavSettings settings;
    LayerMask layers = kAllLayers;
};

NavigationState& NavigationS() {
    static NavigationState s;
    return s;
}

TriangleSoup Geometry() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncTransforms();
    return sys.GetWorld().GatherStaticGeometry(NavigationS().layers);
}

}  // namespace

NavBakeResult Navigation::Bake(const NavSettings& settings, LayerMask layers) {
    NavigationS().settings = settings;
    // Has to be stored before Geometry() runs, which reads the layers from the state and not from
    // an argument.
    NavigationS().layers = layers;
    return NavigationS().mesh.Bake(Geometry(), settings);
}

NavBakeResult Navigation::Rebake() { return NavigationS().mesh.Bake(Geometry(), NavigationS().settings); }

NavBakeResult Navigation::Rebake(const Bounds& area) {
    // Without a baked mesh there are no tiles to patch, so everything is baked with the stored
    // settings.
    if (!NavigationS().mesh.IsBaked()) return Rebake();
    return NavigationS().mesh.Rebake(Geometry(), area);
}

NavPath Navigation::CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask) {
    return NavigationS().mesh.CalculatePath(from, to, area_mask);
}

bool Navigation::CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask, NavPath& out) {
    return NavigationS().mesh.CalculatePath(from, to, area_mask, out);
}

NavMesh& Navigation::Mesh() { return NavigationS().mesh; }
void Navigation::Clear() { NavigationS().mesh.Clear(); }

}  // namespace engine
