#pragma once
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"

namespace Kestrow {

class PlayerCharacter;

// Drives the model's animation state machine from the character's state and events through
// named parameters. An empty name switches that parameter off.
class PlayerCharacterAnim : public engine::Component {
public:
    std::string move_anim = "Move";
    std::string move_side_x = "MoveX";
    std::string move_side_z = "MoveZ";
    std::string attack_anim = "Attack";
    std::string attack_speed = "AttackSpeed";
    std::string take_anim = "Take";
    std::string craft_anim = "Craft";
    std::string build_anim = "Build";
    std::string use_anim = "Use";
    std::string damaged_anim = "Damaged";
    std::string death_anim = "Death";
    std::string sleep_anim = "Sleep";
    std::string fish_anim = "Fish";
    std::string dig_anim = "Dig";
    std::string water_anim = "Water";
    std::string hoe_anim = "Hoe";
    std::string ride_anim = "Ride";
    std::string swim_anim = "Swim";
    std::string climb_anim = "Climb";

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;

    void SetAnimBool(const std::string& name, bool value);
    void SetAnimFloat(const std::string& name, float value);
    void SetAnimTrigger(const std::string& name);
    // The attack one-shot: the weapon's own animation when it names one.
    void PlayAttack(bool ranged);

    engine::Animator* GetAnimator() const { return animator_.get(); }

    // The name an action plays: a field of this component, or "" without one.
    static std::string TakeAnim(const PlayerCharacter* c);
    static std::string UseAnim(const PlayerCharacter* c);
    static std::string DigAnim(const PlayerCharacter* c);
    static std::string WaterAnim(const PlayerCharacter* c);

private:
    engine::Ref<PlayerCharacter> character_;
    engine::Ref<engine::Animator> animator_;
    bool death_played_ = false;
};

}  // namespace Kestrow
