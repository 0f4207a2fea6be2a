#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "kestrow/world/gen/WorldGenObject.h"
#include "kestrow/world/gen/WorldGenTool.h"

namespace engine {
class Mesh;
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class BiomeData;
struct BiomeSpawnData;

// The placement rules a template carries, read once from its file.
struct GenObjectRules {
    bool has_rules = false;
    float size = 0.25f, size_group = 0.25f;
    WorldGenObjectType type = WorldGenObjectType::Default;
    float edge_dist = 0;
    static const GenObjectRules& Of(const std::string& template_name);
    static void ClearCache();
};

// What the scatter keeps while it places one area's groups: every placed object with its
// clearance, and the current group's with their group sizes.
struct ScatterState {
    PlacementIndex placed;
    PlacementIndex group;
    // Refs: a placed object may be removed later (an item the save lists as taken).
    std::vector<engine::Ref<engine::Object>> spawned_items;
    std::vector<engine::Ref<engine::Object>> spawned_items_group;
    explicit ScatterState(bool scan = false) : placed(4.0f, scan), group(4.0f, scan) {}
};

// One polygonal zone of a generated world: its ground prism, the lake water when it is one,
// the scattered objects and their ids.
class BiomeZone : public engine::Component {
public:
    static constexpr int kGroundLayer = 9;
    static constexpr int kWaterLayer = 4;
    static constexpr int kWaterBlockLayer = 14;

    const BiomeData* data = nullptr;
    int seed = 0;
    int iterations = 1000;
    std::vector<Vec3> points;  // corners in border order (world x-z)
    engine::Ref<engine::Object> floor;
    // Kept clear of objects (the player's start); radius 0: none.
    Vec3 keep_clear{0};
    float keep_clear_radius = 0;

    static void Reflect(engine::TypeBuilder& t);

    void GenerateTerrain();
    void ClearTerrain();
    bool IsTerrainGenerated() const { return floor.get() != nullptr; }
    bool AreObjectsGenerated() const;
    void GenerateWater();
    Vec3 FindZoneCenter() const;

    void GenerateBiomeObjects();
    void ClearBiomeObjects();
    void SpawnBiomeGroup(const BiomeSpawnData& group, int index);
    bool IsInsideZone(const Vec3& pos) const { return WorldGenTool::IsPointInPolygon(pos, points); }
    bool IsNearOther(const Vec3& pos, float size) const { return scatter_.placed.AnyCloser(pos, size); }
    bool IsFitDensity(const Vec3& pos, float density_dist, float size) const {
        return !scatter_.group.AnyWithin(pos, density_dist, size);
    }
    bool IsNearPolyEdge(const Vec3& pos, float size) const;
    // Within d of a side whose other side is a land zone of the generated world.
    bool IsNearShore(const Vec3& pos, float d) const;
    void GenerateBiomeUID();

    const std::vector<engine::Ref<engine::Object>>& SpawnedItems() const { return scatter_.spawned_items; }
    float Elevation() const;

    // Placement tests over the literal scan instead of the index (for comparison).
    static inline bool scan_placement = false;

    // The prism of the zone: top at `top`, bottom at `bottom`, relative to `origin`.
    static void BuildPrism(engine::Mesh& mesh, const std::vector<Vec3>& corners, const Vec3& origin,
                           float top, float bottom);

private:
    engine::Object* MakePrismChild(const std::string& name, int layer, float offset, float bottom,
                                   bool trigger, bool visible);
    ScatterState scatter_;
};

// Places one group in an area under a parent; shared by zones and the authored-map generator.
// `candidate` draws a point (or returns false), `inside` and `near_edge` are the area's rules.
struct ScatterArea {
    Vec3 min{0}, max{0};
    float area = 0;
    int iterations = 1000;
    std::function<bool(Vec3& p)> drop;  // turns a drawn (x, y, z) into a candidate; false rejects
    std::function<bool(const Vec3& p)> inside;
    std::function<bool(const Vec3& p, float d)> near_edge;
    // Where a NearEdge object must lie near, when not any side: a lake's sides on dry land,
    // so what the player uses from the shore (a fishing spot) can be reached on foot.
    std::function<bool(const Vec3& p, float d)> near_shore;
};
void ScatterGroup(const BiomeSpawnData& group, int seed, const ScatterArea& area, engine::Transform* parent,
                  ScatterState& state, const Vec3& keep_clear, float keep_clear_radius);

}  // namespace Kestrow
