#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Collider;
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class GroupData;
class HPBar;
class PlayerCharacter;
class SData;
class Selectable;

// Who may attack a destructible. Stored in content and saves: never renumber.
enum class AttackTeam : int { Neutral = 0, Ally = 10, Enemy = 20, CantAttack = 50 };

// Hit points for any world object: trees, rocks, constructions, plants, creatures. Damage goes
// through armour; death drops loot, rewards the player who hit it, and is remembered by the save
// so a felled tree stays felled.
class Destructible : public engine::Component {
public:
    int hp = 100;
    int armor = 0;
    float hp_regen = 0;  // per game hour
    AttackTeam target_team = AttackTeam::Neutral;
    const GroupData* target_group = nullptr;
    const GroupData* required_item = nullptr;
    bool attack_melee_only = true;
    float hit_range = 1;
    int xp = 0;
    std::string xp_type;
    std::vector<const SData*> loots;
    bool shake_on_hit = true;
    float destroy_delay = 0;
    engine::Ref<engine::Object> attack_center;
    std::string hp_bar;  // template shown while hurt
    std::string hit_fx, death_fx;
    std::string hit_sound, death_sound;

    engine::Event<Destructible*> onDamagedBy;
    engine::Event<PlayerCharacter*> onDamagedByPlayer;
    engine::Event<> onDamaged;
    engine::Event<> onDeath;

    bool hit_by_player = false;
    bool dead = false;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void TakeDamage(Destructible* attacker, int damage);
    void TakeDamage(PlayerCharacter* attacker, int damage);
    void TakeDamage(int damage);
    void ApplyDamage(int damage);
    void Heal(int value);
    void Kill();
    void KillIn(float delay);
    void KillNoLoot();
    void SpawnLoots();
    void SpawnLoot(const SData* item, int quantity);
    void GiveXPLoot();
    void DropStorage();
    void KillFX();
    engine::Vec3 GetLootRandomPos() const;
    void Reset();
    void ShakeFX(float intensity, float duration);

    bool IsDead() const { return dead; }
    int GetMaxHP() const { return max_hp_; }
    std::string GetUID() const;
    bool HasUID() const { return !GetUID().empty(); }
    std::string GetHpUID() const;
    Selectable* GetSelectable() const;
    engine::Vec3 GetCenter() const;
    bool CanBeAttacked() const;
    bool CanAttackRanged() const;

    // Nearest destructible whose selectable is active, strictly within range; null when none.
    static Destructible* GetNearest(engine::Vec3 pos, float range);
    static Destructible* GetNearestAttack(AttackTeam team, engine::Vec3 pos, float range);
    static Destructible* GetNearestAutoAttack(PlayerCharacter* character, engine::Vec3 pos, float range);
    static engine::Registry<Destructible>::Walk GetAll();

private:
    void SaveHp();

    int max_hp_ = 100;
    float hp_regen_val_ = 0;
    float kill_timer_ = -1;  // counting down to a requested kill
    bool is_shaking_ = false;
    float shake_timer_ = 0;
    float shake_intensity_ = 1;
    engine::Vec3 shake_center_{};
    engine::Ref<HPBar> hbar_;
    std::vector<engine::Ref<engine::Collider>> colliders_;
    engine::Registry<Destructible>::Membership registered_;
};

}  // namespace Kestrow

template <>
struct engine::EnumNames<Kestrow::AttackTeam> {
    static constexpr std::pair<Kestrow::AttackTeam, const char*> values[] = {
        {Kestrow::AttackTeam::Neutral, "Neutral"},
        {Kestrow::AttackTeam::Ally, "Ally"},
        {Kestrow::AttackTeam::Enemy, "Enemy"},
        {Kestrow::AttackTeam::CantAttack, "CantAttack"},
    };
};
