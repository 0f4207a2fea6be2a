/*
 * Builds the walking mesh from the scene's static colliders and answers how high and how deep the
 * water is at a point. Start publishes the component as the main one and bakes; Bake filters the
 * gathered triangles with the same WaterLevel that WaterDepth uses, so mesh and depth queries
 * agree on where water lies. The lake is read from IslandTerrain::Main(), so the terrain must have
 * run its Awake before the bake for the lake to count.
 */
#include "kestrow/world/gen/IslandNavigation.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Reflection.h"
#include "kestrow/world/gen/IslandTerrain.h"

namespace Kestrow {
namespace {

engine::Ref<IslandNavigation>& IslandNavigationMainRef() {
    static engine::Ref<IslandNavigation> main;
    return main;
}

}  // namespace

KESTROW_REGISTER_COMPONENT(IslandNavigation);

void IslandNavigation::Reflect(engine::TypeBuilder& t) {
    t.Field("sea_level", &IslandNavigation::sea_level)
        .Field("wade_depth", &IslandNavigation::wade_depth)
        .Field("lake_margin", &IslandNavigation::lake_margin)
        .Field("bake_layers", &IslandNavigation::bake_layers)
        .Custom(
            "settings",
            [](engine::Component& c, const engine::Json& j, engine::LoadContext&) {
                std::string error;
                auto& nav = static_cast<IslandNavigation&>(c);
                if (!engine::NavSettings::FromJson(j, nav.settings, &error)) throw engine::FieldError(error);
            },
            [](const engine::Component& c) {
                return static_cast<const IslandNavigation&>(c).settings.ToJson();
            });
}

engine::NavSettings IslandNavigation::DefaultSettings() {
    engine::NavSettings s;
    s.agent_radius = 0.35f;  // the player's capsule
    s.agent_height = 1.8f;
    s.agent_climb = 0.4f;
    s.agent_max_slope = 45;
    return s;
}

IslandNavigation* IslandNavigation::Main() { return IslandNavigationMainRef().get(); }

float IslandNavigation::WaterLevel(float x, float z) const {
    float level = sea_level;
    if (IslandTerrain* terrain = IslandTerrain::Main(); terrain && terrain->lake_radius > 0) {
        float dx = x - terrain->lake_center.x, dz = z - terrain->lake_center.y;
        // The lake's level reaches past its radius: radius 20 with margin 1.2 covers 24 units
        // around the centre. The max below means a lake lower than the sea never lowers the water.
        float r = terrain->lake_radius * lake_margin;
        if (dx * dx + dz * dz < r * r) level = std::max(level, terrain->lake_level);
    }
    return level;
}

float IslandNavigation::WaterDepth(float x, float z) const {
    IslandTerrain* terrain = IslandTerrain::Main();
    // With no terrain every point reads as land, since depths of 0 or less mean dry.
    if (!terrain) return -1;
    return WaterLevel(x, z) - terrain->HeightAt(x, z);
}

engine::NavBakeResult IslandNavigation::Bake() {
    auto t0 = std::chrono::steady_clock::now();
    engine::PhysicsSystem& physics = engine::PhysicsSystem::Get();
    physics.SyncTransforms();
    engine::TriangleSoup all =
        physics.GetWorld().GatherStaticGeometry(static_cast<engine::LayerMask>(bake_layers));
    // Ground under deep water stays off the mesh, so paths end at the shore.
    engine::TriangleSoup dry;
    // Vertices are copied whole so that the kept indices stay valid without renumbering.
    dry.vertices = all.vertices;
    dry.indices.reserve(all.indices.size());
    for (size_t i = 0; i + 2 < all.indices.size(); i += 3) {
        // A triangle is dropped only when all three corners are deep; one shallow corner keeps it,
        // so the mesh can reach a little past the wading line. With the sea at 0 and wade_depth
        // 0.6, a corner at y -0.5 saves its triangle and one at -0.7 does not.
        bool deep = true;
        for (size_t k = 0; k < 3 && deep; ++k) {
            const Vec3& v = all.vertices[static_cast<size_t>(all.indices[i + k])];
            deep = WaterLevel(v.x, v.z) - v.y > wade_depth;
        }
        if (deep) continue;
        dry.indices.insert(dry.indices.end(), all.indices.begin() + static_cast<long>(i),
                           all.indices.begin() + static_cast<long>(i + 3));
    }
    last_bake_ = engine::Navigation::Mesh().Bake(dry, settings);
    last_bake_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (last_bake_.ok)
        engine::Log::Info("island navigation: " + std::to_string(last_bake_.tiles) + " tiles, " +
                          std::to_string(last_bake_.polygons) + " polygons in " +
                          std::to_string(static_cast<int>(last_bake_ms_)) + " ms");
    else
        engine::Log::Error("island navigation: bake failed: " + last_bake_.message);
    return last_bake_;
}

void IslandNavigation::Start() {
    IslandNavigationMainRef() = this;
    Bake();
}

void IslandNavigation::OnDestroy() {
    // A component that a later Start has replaced must not clear the mesh, which now belongs to
    // the newer one.
    if (Main() != this) return;
    IslandNavigationMainRef().reset();
    engine::Navigation::Clear();
}

}  // namespace Kestrow
