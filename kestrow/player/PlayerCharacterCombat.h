#pragma once
#include <span>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Object;
}

namespace Kestrow {

class CraftData;
class Destructible;
class GroupData;
class ItemData;
class PlayerCharacter;
class PlayerCharacterAttribute;

// How the player starts attacks. Stored in content: never renumber.
enum class PlayerAttackBehavior : int { AutoAttack = 0, ClickToHit = 10, NoAttack = 20 };

// The player's fighting: what he may attack, the attack sequence (wind-up, strikes, wind-out)
// with hands, a melee weapon or a ranged weapon's ammunition, and the damage he takes.
// Targets are destructibles; the forms taking an object look up the destructible on it.
class PlayerCharacterCombat : public engine::Component {
public:
    PlayerAttackBehavior attack_type = PlayerAttackBehavior::AutoAttack;
    int hand_damage = 5;
    int base_armor = 0;
    float attack_range = 1.2f;
    float attack_cooldown = 1;  // seconds between attacks without a weapon
    float attack_windup = 0.7f;
    float attack_windout = 0.4f;
    float attack_energy = 1;
    std::string hit_fx, death_fx;
    std::string hit_sound, death_sound;

    engine::Event<Destructible*, bool> onAttack;  // target may be null
    engine::Event<Destructible*> onAttackHit;
    engine::Event<> onDamaged;  // damage was taken
    engine::Event<> onDeath;

    bool is_dead = false;
    bool is_attacking = false;
    float attack_timer = 0;  // seconds since the last attack ended

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;

    // Permissions.
    bool CanAttack() const { return attack_type != PlayerAttackBehavior::NoAttack; }
    bool CanAttack(const Destructible* target) const;
    bool CanAttack(engine::Object* target) const;
    bool CanAutoAttack(const Destructible* target) const;
    bool CanAutoAttack(engine::Object* target) const;

    // Weapon queries.
    const ItemData* GetWeapon() const;
    bool HasRangedWeapon() const;
    bool HasRangedProjectile() const;
    const ItemData* GetProjectile() const;  // the first ammunition of the ranged weapon, or null
    bool CanWeaponAttack() const;
    bool CanWeaponAttackRanged(const Destructible* target) const;
    bool CanWeaponHitTarget(const Destructible* target) const;

    // Numbers.
    float GetAttackRange() const;
    float GetAttackRange(const Destructible* target) const;
    float GetTargetAttackRange(const Destructible* target) const;
    bool IsAttackTargetInRange(const Destructible* target) const;
    bool IsAttackTargetInRange(engine::Object* target) const;
    float GetAttackCooldown() const;
    float GetAttackAnimSpeed() const;
    float GetAttackWindup() const;
    float GetAttackWindout() const;
    int GetAttackStrikes(const Destructible* target) const;
    int GetAttackStrikes() const;
    float GetAttackStikesInterval(const Destructible* target) const;
    float GetAttackStikesInterval() const;
    int GetAttackDamage(const Destructible* target) const;
    // Bare-hand damage raised by the attack bonus against those groups.
    int GetAttackDamage(std::span<const GroupData* const> target_groups = {}) const;
    int GetArmor() const;
    engine::Vec3 GetProjectileSpawnPos() const;
    engine::Vec3 GetAimDir(float distance) const;

    // The nearest target that may be auto-attacked within range of pos, or null.
    engine::Object* FindAutoAttackTarget(const engine::Vec3& pos, float range) const;

    // Actions.
    void Attack(Destructible* target);
    void Attack(engine::Object* target);
    void Attack();  // at whatever is in front
    void DoAttack(Destructible* target);
    void DoAttackNoTarget();
    void CancelAttack();
    void TakeDamage(int damage);
    void Kill();
    bool IsDead() const { return is_dead; }
    bool IsAttacking() const { return is_attacking; }
    PlayerCharacter* GetCharacter() const;

    // Kill statistics of the player's saved record.
    int CountTotalKilled(const CraftData* data) const;
    void ResetKillCount(const CraftData* data);
    void ResetKillCount();

private:
    engine::Routine AttackRoutine(engine::Ref<Destructible> target);
    engine::Routine AttackNoTargetRoutine();
    void DoAttackStrike(Destructible* target, bool ranged);
    void DoAttackStrikeNoTarget();
    // A shot at a target is aimed to arrive at its body; one without flies along dir.
    void FireProjectile(const ItemData* ammo, engine::Vec3 pos, engine::Vec3 dir, bool free_aim,
                        const Destructible* target = nullptr);
    const PlayerCharacterAttribute* Attributes() const;

    mutable engine::Ref<PlayerCharacter> character_;  // found again on first use when added before it
    engine::RoutineId attack_routine_ = 0;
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
