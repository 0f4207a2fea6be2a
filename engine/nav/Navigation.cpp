#include "engine/nav/Navigation.h"

#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

struct State {
    NavMesh mesh;
    NavSettings settings;
    LayerMask layers = kAllLayers;
};

State& S() {
    static State s;
    return s;
}

TriangleSoup Geometry() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncTransforms();
    return sys.GetWorld().GatherStaticGeometry(S().layers);
}

}  // namespace

NavBakeResult Navigation::Bake(const NavSettings& settings, LayerMask layers) {
    S().settings = settings;
    S().layers = layers;
    return S().mesh.Bake(Geometry(), settings);
}

NavBakeResult Navigation::Rebake() { return S().mesh.Bake(Geometry(), S().settings); }

NavBakeResult Navigation::Rebake(const Bounds& area) {
    if (!S().mesh.IsBaked()) return Rebake();
    return S().mesh.Rebake(Geometry(), area);
}

NavPath Navigation::CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask) {
    return S().mesh.CalculatePath(from, to, area_mask);
}

bool Navigation::CalculatePath(const Vec3& from, const Vec3& to, uint32_t area_mask, NavPath& out) {
    return S().mesh.CalculatePath(from, to, area_mask, out);
}

NavMesh& Navigation::Mesh() { return S().mesh; }
void Navigation::Clear() { S().mesh.Clear(); }

}  // namespace engine
