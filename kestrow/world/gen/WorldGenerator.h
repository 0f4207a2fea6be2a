#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSettings.h"
#include "engine/scene/Component.h"
#include "kestrow/world/gen/WorldGenObject.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

using engine::Vec3;

class BiomeData;
class BiomeZone;
class GroupData;
class SAction;

// Builds the island of a scene from one seed: Voronoi zones given weighted biomes (one near the
// player a starting biome), their ground and lakes, beaches into the sea all round, the scattered objects
// with stable uids, and the navigation mesh. Every draw comes from the global stream re-seeded
// from the world seed, so the saved seed gives back the same world and the saved changes,
// keyed by uid, apply to it.
class WorldGenerator : public engine::Component {
public:
    WorldGeneratorMode mode = WorldGeneratorMode::Editor;
    int seed = 0;
    float map_size = 200;
    float nb_zones = 100;
    std::vector<std::string> biomes;  // biome ids, in pick order
    int iterations = 1000;
    engine::Color walls_color{0.45f, 0.43f, 0.40f, 1};  // kept for old scenes: the stops are unseen
    engine::Color shore_color{0.90f, 0.82f, 0.58f, 1};
    std::string water_action;   // action given to lake surfaces
    std::string water_group;    // group given to lake surfaces
    float start_clearance = 3;  // no object is placed this near the player's start
    engine::NavSettings nav_settings = DefaultNavSettings();

    engine::Ref<engine::Object> world;
    std::vector<engine::Ref<BiomeZone>> zones;
    std::vector<Vec3> points;
    std::vector<engine::Ref<engine::Object>> walls;  // unseen stops out in the shallows
    std::vector<engine::Ref<engine::Object>> shore;  // the beach slopes into the sea
    engine::Event<> afterWorldGen;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    WorldGenerator();
    ~WorldGenerator() override;
    WorldGenerator(const WorldGenerator&) = delete;
    WorldGenerator& operator=(const WorldGenerator&) = delete;

    // The scene's generator, or null: asked every frame, so a scene without one costs nothing.
    static WorldGenerator* Get();
    static engine::NavSettings DefaultNavSettings();

    void GeneratedOrLoadWorld();
    void GenerateRandomWorld();
    void GenerateRandomWorld(int seed);
    void ClearWorld();
    void GenerateZones();
    void GenerateAllTerrain();
    void GenerateWalls();
    void GenerateAllBiomesObjects();
    void GenerateAllUID();
    void GenerateNavmesh();
    void SaveWorld();
    void ClearTerrain();
    void ClearAllBiomes();
    bool AreZonesGenerated() const;
    const BiomeData* GetRandomBiome();
    void FixStartingZone();
    engine::Object* GenerateWall(const Vec3& edge_pos, float size_x, float size_y, float size_z);

    const SAction* WaterAction() const;
    const GroupData* WaterGroup() const;
    // The zone holding a point (x-z), or null.
    BiomeZone* ZoneAt(const Vec3& p) const;
    // Height of the ground top at a point; 0 off the zones.
    float GroundHeight(const Vec3& p) const;
    Vec3 StartPoint() const { return start_point_; }
    const engine::NavBakeResult& LastBake() const { return last_bake_; }

    // Milliseconds of each stage of the last generation, for the benchmarks.
    struct Timings {
        double zones = 0, terrain = 0, placement = 0, navmesh = 0, total = 0;
    };
    const Timings& LastTimings() const { return timings_; }

private:
    std::vector<const BiomeData*> Biomes() const;
    void ConnectLandZones();
    int CornerAt(const Vec3& p);
    void PlacePlayersOnGround();

    std::map<std::tuple<float, float, float>, int> points_link_;  // corner index by exact position
    std::vector<std::vector<int>> zone_corners_;                  // corner indices of each zone
    Vec3 start_point_{0};
    engine::NavBakeResult last_bake_;
    Timings timings_;
};

}  // namespace Kestrow
