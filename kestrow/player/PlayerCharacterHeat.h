#pragma once
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"
#include "kestrow/world/HeatSource.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class PlayerCharacter;

// Drives the player's Heat toward the temperature around it (the weather's value blended with
// every heat source in range) and hurts while it is too cold.
class PlayerCharacterHeat : public engine::Component {
public:
    float global_heat = 25;
    float global_heat_weight = 1;
    float heat_change_speed = 25;  // per game hour
    float cold_resist = 0;
    float cold_threshold = 10;
    float damage_threshold = 5;
    float damage_hp_loss = -20;  // per game hour

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    bool IsCold() const;
    bool IsColdDamage() const;
    // The temperature of the surroundings at the character.
    float GetTargetHeat() const;
    // The global value blended with these sources.
    float TargetFrom(const HeatSource::Blend& sources) const;
    // One frame over `hours` game hours; Update calls it.
    void UpdateHeat(float hours);
    void UpdateHeatToward(float target, float hours);

    static void SetGlobalHeat(float value);
    static PlayerCharacterHeat* Get(int player_id);
    static engine::Registry<PlayerCharacterHeat>::Walk GetAll();
    PlayerCharacter* GetCharacter() const;

private:
    engine::Registry<PlayerCharacterHeat>::Membership registered_;
    mutable engine::Ref<PlayerCharacter> character_;
};

}  // namespace Kestrow
