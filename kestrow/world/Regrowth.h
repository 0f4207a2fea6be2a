#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class IdData;
class PlayerData;
class SData;
struct RegrowthData;

// When regrowth is scheduled. Stored in content: never renumber.
enum class RegrowthType : int { OnDeath = 0, OnCreate = 10 };

// Sits on harvestable objects (trees, rocks, bushes, items on the ground): when the object dies
// (or starts), a new one of the same kind is scheduled to appear nearby after some game hours.
// The schedule is a RegrowthData of the save, counted down by the game loop.
class Regrowth : public engine::Component {
public:
    RegrowthType type = RegrowthType::OnDeath;
    const SData* spawn_data = nullptr;  // none: the object's own record
    float range = 10;
    int max = 5;
    float probability = 0.5f;
    float duration = 48;  // game hours
    engine::LayerMask valid_floor = 1u << 9;
    bool random_rotation = false;
    bool random_scale = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;

    void CreateRegrowth();
    engine::Vec3 FindPosition() const;
    bool IsPositionValid(engine::Vec3 pos) const;
    engine::Vec3 FindYPosition(engine::Vec3 pos) const;
    const IdData* GetSpawnData() const;

    static void CreateRegrowthData(const std::string& uid, const std::string& id, const std::string& scene,
                                   engine::Vec3 pos, engine::Quat rot, engine::LayerMask layer, float scale,
                                   float duration, float probability);
    static void SpawnRegrowth(const RegrowthData& data);
    // Whether a record's data_id names something that can grow back in this catalog.
    static bool IsKnown(const RegrowthData& data);
    // The game loop's pass: every record loses `hours`; those of `scene` whose time ran out
    // grow back (or fail their roll) and are removed. A record naming nothing this catalog
    // knows is left untouched for a later catalog, with one log line.
    static void CountDown(PlayerData& data, float hours, const std::string& scene);

private:
    void Subscribe();
    bool subscribed_ = false;
    std::string start_uid_;
    const SData* start_data_ = nullptr;
};

}  // namespace Kestrow

template <>
struct engine::EnumNames<Kestrow::RegrowthType> {
    static constexpr std::pair<Kestrow::RegrowthType, const char*> values[] = {
        {Kestrow::RegrowthType::OnDeath, "OnDeath"},
        {Kestrow::RegrowthType::OnCreate, "OnCreate"},
    };
};
