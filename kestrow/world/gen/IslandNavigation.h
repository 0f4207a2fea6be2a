#pragma once
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSettings.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

using engine::Vec3;

// The island's walking rules: bakes the navigation mesh from the static colliders when the
// scene starts (leaving out ground under deep water) and answers the player's path requests
// from it. Until swimming exists it also tells the player how deep the water is, so the sea
// and the lake stop him like a wall.
class IslandNavigation : public engine::Component {
public:
    float sea_level = 0;
    float wade_depth = 0.6f;   // deeper water is kept off the mesh and out of reach
    float lake_margin = 1.2f;  // of the lake radius, where the lake's level applies
    int bake_layers = -1;      // layer mask of the colliders baked
    engine::NavSettings settings = DefaultSettings();

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void OnDestroy() override;

    static IslandNavigation* Main();
    static engine::NavSettings DefaultSettings();

    // Water depth at a world point (<= 0 on land): the sea, or the lake inside its bowl.
    float WaterDepth(float x, float z) const;
    // How high the water stands over (x, z): the lake's level in its bowl, else the sea's.
    float WaterLevel(float x, float z) const;
    const engine::NavBakeResult& LastBake() const { return last_bake_; }
    double LastBakeMs() const { return last_bake_ms_; }

    // Bakes again from the colliders as they stand now.
    engine::NavBakeResult Bake();

private:
    engine::NavBakeResult last_bake_;
    double last_bake_ms_ = 0;
};

}  // namespace Kestrow
