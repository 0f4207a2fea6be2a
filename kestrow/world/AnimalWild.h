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
enum class AnimalState : int { Wander = 0, Alerted = 2, Escape = 4, Attack = 6, MoveTo = 10, Dead = 20 };
enum class AnimalBehavior : int {
    None = 0,
    Escape = 5,
    PassiveEscape = 10,
    PassiveDefense = 15,
    Aggressive = 20,
    VeryAggressive = 25
};
enum class WanderBehavior : int { None = 0, WanderNear = 10, WanderFar = 20 };

// A wild animal's mind: wanders, notices players and hostile creatures, then flees or attacks
// by temperament, and gives up when the chase has gone on too long. Drives its Character.
// Far from the camera it does not think at all, and its threat scans run about twice a second
// at a random phase, so hundreds of animals cost little.
class AnimalWild : public engine::Component {
public:
    WanderBehavior wander = WanderBehavior::WanderNear;
    AnimalBehavior behavior = AnimalBehavior::PassiveEscape;
    float wander_speed = 2;
    float run_speed = 5;
    float wander_range = 10;
    float wander_interval = 10;
    float detect_range = 5;
    float detect_angle = 360;  // degrees, half on each side of forward
    float detect_360_range = 1;
    float reaction_time = 0.5f;
    float action_duration = 10;

    engine::Event<> onAttack;
    engine::Event<> onDamaged;
    engine::Event<> onDeath;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    engine::Object* GetTarget() const;
    void ChangeState(AnimalState s);
    void StopAction();
    void MoveToTarget(engine::Vec3 pos, bool run);
    void AttackTarget(PlayerCharacter* target);
    void AttackTarget(Destructible* target);
    void EscapeTarget(PlayerCharacter* target);
    void EscapeTarget(Destructible* target);
    void DetectThreat(float range);
    void ReactToThreat();
    void Reset();
    // Out of the far-away sleep at once, body and all (before something else takes the body).
    void Wake();

    AnimalState GetState() const { return state_; }
    bool IsMoving() const;
    bool IsRunning() const;
    bool IsDead() const;
    bool IsActive() const { return is_active_; }
    bool HasAttackBehavior() const;
    bool HasEscapeBehavior() const;
    bool DetectsOnItsOwn() const;
    std::string GetUID() const;
    Character* GetCharacter() const;
    engine::Vec3 GetHome() const { return start_pos_; }
    engine::Vec3 GetWanderTarget() const { return wander_target_; }
    // How far around a lure the next wander target may fall; halves with every pick.
    float GetLureInterest() const { return lure_interest_; }
    static constexpr float kLureInterest = 8;

    static engine::Registry<AnimalWild>::Walk GetAll();
    // The far-from-camera rule; on by default. Off makes every animal think every frame,
    // which only a measurement wants.
    static void SetFarRule(bool on);
    static bool FarRule();

    // The slow update (threat scans), public so tests can run it at once.
    void SlowUpdate();
    // Picks the next wander target (drawn toward a lure in reach), public for the same reason.
    void PickWanderTarget();

private:
    bool Sees(engine::Vec3 pos, float dist) const;
    void OnHurt(PlayerCharacter* player, Destructible* attacker);
    void OnDied();
    void SetDormant(bool dormant);

    engine::Ref<Character> character_;
    engine::Ref<Selectable> selectable_;
    engine::Ref<Destructible> destruct_;
    engine::Ref<engine::Animator> animator_;
    AnimalState state_ = AnimalState::Wander;
    engine::Vec3 start_pos_{0};
    engine::Ref<PlayerCharacter> player_target_;
    engine::Ref<Destructible> attack_target_;
    engine::Vec3 wander_target_{0};
    bool is_running_ = false;
    float state_timer_ = 99;
    bool is_active_ = true;
    bool force_action_ = false;
    float lure_interest_ = kLureInterest;
    bool dormant_ = false;
    float dormant_timer_ = 0;
    float update_timer_ = 0;
    engine::Registry<AnimalWild>::Membership registered_;
};

}  // namespace Kestrow

template <>
struct engine::EnumNames<Kestrow::AnimalState> {
    static constexpr std::pair<Kestrow::AnimalState, const char*> values[] = {
        {Kestrow::AnimalState::Wander, "Wander"}, {Kestrow::AnimalState::Alerted, "Alerted"},
        {Kestrow::AnimalState::Escape, "Escape"}, {Kestrow::AnimalState::Attack, "Attack"},
        {Kestrow::AnimalState::MoveTo, "MoveTo"}, {Kestrow::AnimalState::Dead, "Dead"},
    };
};

template <>
struct engine::EnumNames<Kestrow::AnimalBehavior> {
    static constexpr std::pair<Kestrow::AnimalBehavior, const char*> values[] = {
        {Kestrow::AnimalBehavior::None, "None"},
        {Kestrow::AnimalBehavior::Escape, "Escape"},
        {Kestrow::AnimalBehavior::PassiveEscape, "PassiveEscape"},
        {Kestrow::AnimalBehavior::PassiveDefense, "PassiveDefense"},
        {Kestrow::AnimalBehavior::Aggressive, "Aggressive"},
        {Kestrow::AnimalBehavior::VeryAggressive, "VeryAggressive"},
    };
};

template <>
struct engine::EnumNames<Kestrow::WanderBehavior> {
    static constexpr std::pair<Kestrow::WanderBehavior, const char*> values[] = {
        {Kestrow::WanderBehavior::None, "None"},
        {Kestrow::WanderBehavior::WanderNear, "WanderNear"},
        {Kestrow::WanderBehavior::WanderFar, "WanderFar"},
    };
};
