#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Animator;
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Character;
class Destructible;
class PlayerCharacter;
class Selectable;

// Stored in content and saves: never renumber.
enum class PetState : int { Idle = 0, Follow = 2, Attack = 5, Dig = 8, Pet = 10, MoveTo = 15, Dead = 20 };

// A creature a player can tame: once tamed it belongs to him, follows him, fights the enemies
// it meets beside him, stays when told, and travels with him through the save. Drives its
// Character. One that can dig walks to the dig spots it spots beside its master and digs them up.
class Pet : public engine::Component {
public:
    float follow_range = 3;
    float detect_range = 5;
    float wander_range = 4;
    float action_duration = 10;
    bool can_attack = false;
    bool can_dig = false;

    engine::Event<> onAttack;
    engine::Event<> onDamaged;
    engine::Event<> onDeath;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void TamePet(PlayerCharacter* player);
    void UntamePet();
    void Follow();
    void StopFollow();
    void AttackTarget(Destructible* target);
    void MoveToTarget(engine::Vec3 pos);
    void PetPet();
    void StopAction();

    bool HasMaster() const { return master_player_ >= 0; }
    PlayerCharacter* GetMaster() const;
    bool IsFollow() const { return follow_; }
    bool IsMoving() const;
    bool IsDead() const;
    std::string GetUID() const;
    bool PlayerIsFar(float distance) const;
    PetState GetState() const { return state_; }
    Character* GetCharacter() const;
    // The dig spot being approached, or null.
    engine::Object* GetActionTarget() const { return action_target_.get(); }

    static engine::Registry<Pet>::Walk GetAll();
    // The pet on a selected object, or null.
    static Pet* Of(Selectable* select);

private:
    void ChangeState(PetState s);
    void DetectTargets();
    // The dig step; false when the spot is gone and the frame ends there.
    bool UpdateDig();
    engine::Routine DigRoutine();

    engine::Ref<Character> character_;
    engine::Ref<Destructible> destruct_;
    engine::Ref<engine::Animator> animator_;
    PetState state_ = PetState::Idle;
    float state_timer_ = 0;
    engine::Ref<Destructible> attack_target_;
    engine::Ref<engine::Object> action_target_;
    // One dig runs per approach: a second would end whatever the pet does after the first.
    engine::RoutineId dig_routine_ = 0;
    engine::Vec3 wander_target_{0};
    int master_player_ = -1;
    bool follow_ = false;
    bool force_action_ = false;
    engine::Registry<Pet>::Membership registered_;
};

}  // namespace Kestrow

template <>
struct engine::EnumNames<Kestrow::PetState> {
    static constexpr std::pair<Kestrow::PetState, const char*> values[] = {
        {Kestrow::PetState::Idle, "Idle"},     {Kestrow::PetState::Follow, "Follow"},
        {Kestrow::PetState::Attack, "Attack"}, {Kestrow::PetState::Dig, "Dig"},
        {Kestrow::PetState::Pet, "Pet"},       {Kestrow::PetState::MoveTo, "MoveTo"},
        {Kestrow::PetState::Dead, "Dead"},
    };
};
