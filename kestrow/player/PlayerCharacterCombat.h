#pragma once
#include <span>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Object;
}

namespace Kestrow {

class GroupData;
class PlayerCharacter;

// How the player starts attacks. Stored in content: never renumber.
enum class PlayerAttackBehavior : int { AutoAttack = 0, ClickToHit = 10, NoAttack = 20 };

// The player's fighting: the dead flag and what the character asks before an attack. Until
// destructibles exist nothing can be attacked; targets are the objects that
// carry hit points, so every target check answers no.
class PlayerCharacterCombat : public engine::Component {
public:
    PlayerAttackBehavior attack_type = PlayerAttackBehavior::AutoAttack;
    float attack_range = 1.2f;
    engine::Event<> onDamaged;  // damage was taken
    int hand_damage = 5;
    float attack_cooldown = 1;  // seconds between attacks without a weapon

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;

    bool IsDead() const { return is_dead; }
    float GetAttackRange() const { return attack_range; }
    bool CanAttack(engine::Object* target) const;
    bool CanAutoAttack(engine::Object* target) const;
    bool IsAttackTargetInRange(engine::Object* target) const;
    // The nearest target that may be auto-attacked within range of pos, or null.
    engine::Object* FindAutoAttackTarget(const engine::Vec3& pos, float range) const;
    void Attack(engine::Object* target);
    void Attack();  // at whatever is in front
    void Kill() { is_dead = true; }
    // Slowed by empty attributes; weapons join with the attack sequence.
    float GetAttackCooldown() const;
    float GetAttackAnimSpeed() const;
    // Bare-hand damage raised by the attack bonus against the target's groups.
    int GetAttackDamage(std::span<const GroupData* const> target_groups = {}) const;
    PlayerCharacter* GetCharacter() const;

    bool is_dead = false;

private:
    mutable engine::Ref<PlayerCharacter> character_;  // found again on first use when added before it
};

}  // namespace Kestrow

template <>
struct engine::EnumNames<Kestrow::PlayerAttackBehavior> {
    static constexpr std::pair<Kestrow::PlayerAttackBehavior, const char*> values[] = {
        {Kestrow::PlayerAttackBehavior::AutoAttack, "AutoAttack"},
        {Kestrow::PlayerAttackBehavior::ClickToHit, "ClickToHit"},
        {Kestrow::PlayerAttackBehavior::NoAttack, "NoAttack"},
    };
};
