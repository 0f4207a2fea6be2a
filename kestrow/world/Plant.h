#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "kestrow/world/Craftable.h"

namespace engine {
class Object;
class Transform;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Destructible;
class GroupData;
class ItemData;
class PlantData;
class PlayerCharacter;
class Selectable;
struct SowedPlantData;

// A growing plant, sown by the player or placed in the scene. Each growth stage is its own
// template: growing replaces this object by the next stage's. Watering (or rain) speeds it up;
// at a stage with a fruit item it bears fruit to harvest. Saved as a SowedPlantData, with its
// fruit and progress as custom values under its uid.
class Plant : public Craftable {
public:
    const PlantData* data = nullptr;
    int growth_stage = 0;
    float grow_time = 8;  // game hours to the next stage
    float water_grow_boost = 1;
    float water_duration = 4;  // game hours
    bool regrow_on_death = false;
    const ItemData* fruit = nullptr;
    float fruit_grow_time = 0;
    engine::Ref<engine::Object> fruit_model;
    bool death_on_harvest = false;
    std::string gather_fx;
    std::string gather_audio;
    bool was_spawned = false;

    // Run-time state.
    float growth_progress = 0;
    float fruit_progress = 0;
    bool has_fruit = false;
    float boost_mult = 1;
    float boost_timer = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    const CraftData* GetCraftData() const override;

    static Plant* Create(const PlantData* data, engine::Vec3 pos, int stage);
    static Plant* Create(const PlantData* data, engine::Vec3 pos, engine::Quat rot, int stage);
    // A plant being placed: it does not grow, and has no record until FinishBuild.
    static Plant* CreateBuildMode(const PlantData* data, engine::Vec3 pos, int stage);
    static Plant* Spawn(const std::string& uid, engine::Transform* parent);
    static Plant* GetNearest(engine::Vec3 pos, float range = 999);
    static int CountInRange(engine::Vec3 pos, float range);
    static int CountInRange(const PlantData* data, engine::Vec3 pos, float range);
    static Plant* GetByUID(const std::string& uid);
    static std::vector<Plant*> GetAllOf(const PlantData* data);
    static engine::Registry<Plant>::Walk GetAll();
    static int Count();

    void GrowPlant();
    void GrowPlant(int grow_stage);
    void GrowFruit();
    void Harvest(PlayerCharacter* character);
    void RemoveFruit();
    void Water();
    bool HasWater() const { return boost_timer > 0; }
    bool HasFruit() const { return has_fruit; }
    bool IsFullyGrown() const { return growth_stage + 1 >= nb_stages_; }
    bool IsBuilt() const;
    bool IsBuildMode() const { return build_mode_; }
    // The placement is done: the plant is saved as a sowed plant and takes its uid.
    void FinishBuild();
    bool IsDead() const;
    void Kill();
    void KillNoLoot();
    bool HasUID() const { return !GetUID().empty(); }
    std::string GetUID() const;
    std::string GetSubUID(const std::string& tag) const;
    bool HasGroup(const GroupData* group) const;
    Selectable* GetSelectable() const;
    Destructible* GetDestructible() const;
    SowedPlantData* SaveData() const;
    int StageCount() const { return nb_stages_; }

    // The frame's growth, without the clock (what Update runs); public for tests and benchmarks.
    void Grow(float game_hours, float real_seconds);

private:
    void SlowUpdate();
    void OnDeath();
    void ShowFruit(bool visible);
    void SaveProgress(float value);

    int nb_stages_ = 1;
    std::string start_uid_;
    float update_timer_ = 0;
    bool dying_ = false;
    bool build_mode_ = false;
    engine::Registry<Plant>::Membership registered_;
};

}  // namespace Kestrow
