#pragma once
#include <string>

#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "kestrow/world/gen/BiomeZone.h"
#include "kestrow/world/gen/WorldGenObject.h"

namespace engine {
class Collider;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class BiomeData;

// One biome's objects scattered over an authored map inside a collider volume, with the
// zone's spacing rules and the world seed, so a saved game finds the same objects again.
class BiomeGenerator : public engine::Component {
public:
    std::string data;  // biome id
    WorldGeneratorMode mode = WorldGeneratorMode::Editor;
    engine::Ref<engine::Collider> zone;  // the area; found among the children when unset
    int seed = 0;
    int iterations = 1000;
    engine::LayerMask floor_layer = 1u << 9;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;

    void GeneratedOrLoadWorld();
    void GenerateRandomWorld();
    void GenerateRandomWorld(int wseed);
    void ClearBiomeObjects();
    void GenerateBiomeObjects();
    void GenerateBiomeUID();
    void SaveWorld();
    void SpawnBiomeGroup(const BiomeSpawnData& group, int index);
    bool IsInsideZone(const Vec3& pos) const;
    bool IsNearEdge(const Vec3& pos, float size) const;
    bool AreObjectsGenerated() const;

    int OriginalSeed() const { return original_seed_; }
    int WorldSeed() const { return world_seed_; }
    const std::vector<engine::Ref<engine::Object>>& SpawnedItems() const { return scatter_.spawned_items; }

private:
    const BiomeData* Data() const;
    int original_seed_ = 0;
    int world_seed_ = 0;
    ScatterState scatter_;
};

}  // namespace Kestrow
