/*
 * Runs the player's attacks and takes the damage aimed at the player. Update counts the cooldown
 * and attacks the automatic target once it is in range; DoAttack and DoAttackNoTarget are the
 * gates that start a routine, which marks the character busy, raises onAttack, waits the windup,
 * strikes one or more times and waits the windout. The timer, is_attacking, the routine handle and
 * the character's busy flag belong together: a routine that ends and CancelAttack both have to
 * restore them. Numbers are worked out on demand from weapon, equipment and attributes, with
 * bare-hand fields to fall back on.
 */
#include "kestrow/player/PlayerCharacterCombat.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/EquipAttach.h"
#include "kestrow/player/EquipItem.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Projectile.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterCombat);

namespace {
constexpr float kAttackLocked = -10;  // attack_timer while an attack runs: no new one can start
// Search radius for an untargeted melee swing. It finds a candidate; the hit still needs the
// normal attack range.
constexpr float kNoTargetSearch = 10;

// In the default rounding mode halves go to the even neighbor: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }

Destructible* DestructibleOf(engine::Object* o) { return o ? o->GetComponent<Destructible>() : nullptr; }
}  // namespace

void PlayerCharacterCombat::Reflect(engine::TypeBuilder& t) {
    t.Field("attack_type", &PlayerCharacterCombat::attack_type)
        .Field("hand_damage", &PlayerCharacterCombat::hand_damage)
        .Field("base_armor", &PlayerCharacterCombat::base_armor)
        .Field("attack_range", &PlayerCharacterCombat::attack_range)
        .Field("attack_cooldown", &PlayerCharacterCombat::attack_cooldown)
        .Field("attack_windup", &PlayerCharacterCombat::attack_windup)
        .Field("attack_windout", &PlayerCharacterCombat::attack_windout)
        .Field("attack_energy", &PlayerCharacterCombat::attack_energy)
        .Field("hit_fx", &PlayerCharacterCombat::hit_fx)
        .Field("death_fx", &PlayerCharacterCombat::death_fx)
        .Field("hit_sound", &PlayerCharacterCombat::hit_sound)
        .Field("death_sound", &PlayerCharacterCombat::death_sound);
}

PlayerCharacter* PlayerCharacterCombat::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

const PlayerCharacterAttribute* PlayerCharacterCombat::Attributes() const {
    PlayerCharacter* c = GetCharacter();
    return c ? c->Attributes() : nullptr;
}

void PlayerCharacterCombat::Awake() { character_ = GetComponent<PlayerCharacter>(); }

void PlayerCharacterCombat::Update() {
    PlayerCharacter* c = GetCharacter();
    if (!c || is_dead || TheGame::IsGamePaused()) return;
    // The timer stands still while the character is busy, so the lock value cannot count up to the
    // cooldown during a long attack.
    if (!c->IsBusy()) attack_timer += engine::Time::DeltaTime();
    Destructible* target = DestructibleOf(c->auto_move_attack.get());
    if (target && !c->IsBusy() && IsAttackTargetInRange(target)) {
        c->FaceTorward(target->GetTransform().Position());
        // Stops the walk but keeps auto_move_attack, so the attack repeats after each cooldown
        // while that target stays set and in range.
        c->auto_move = false;
        if (attack_timer > GetAttackCooldown()) DoAttack(target);
    }
}

// ---- permissions ----

bool PlayerCharacterCombat::CanAttack(const Destructible* target) const {
    if (!CanAttack() || !target || !target->CanBeAttacked()) return false;
    // A required item replaces the team test: with the tool equipped even an ally target can be
    // attacked. The search covers equipment, so a tool that is merely carried does not count.
    if (!target->required_item) return target->target_team != AttackTeam::Ally;
    PlayerCharacter* c = GetCharacter();
    InventoryData* equip = c ? c->EquipData() : nullptr;
    return equip && equip->HasItemInGroup(target->required_item);
}

bool PlayerCharacterCombat::CanAttack(engine::Object* target) const {
    return CanAttack(DestructibleOf(target));
}

bool PlayerCharacterCombat::CanAutoAttack(const Destructible* target) const {
    if (!CanAttack(target)) return false;
    if (target->required_item) return true;  // CanAttack already found the tool
    if (target->target_team == AttackTeam::Enemy) return true;
    const Selectable* s = target->GetSelectable();
    // A target that is no enemy and needs no tool is attacked automatically only if it has no
    // automatic interaction of its own; without a selectable the answer is no.
    return s && !s->CanAutoInteract();
}

bool PlayerCharacterCombat::CanAutoAttack(engine::Object* target) const {
    return CanAutoAttack(DestructibleOf(target));
}

// ---- weapon ----

const ItemData* PlayerCharacterCombat::GetWeapon() const {
    PlayerCharacter* c = GetCharacter();
    InventoryData* equip = c ? c->EquipData() : nullptr;
    return equip ? equip->GetEquippedWeaponData() : nullptr;
}

bool PlayerCharacterCombat::HasRangedWeapon() const {
    const ItemData* w = GetWeapon();
    return w && w->IsRangedWeapon();
}

// Looks up the ammunition afresh on each call: the first inventory item in the weapon's projectile
// group. Null covers melee weapons, a weapon without a group and an empty supply.
const ItemData* PlayerCharacterCombat::GetProjectile() const {
    const ItemData* w = GetWeapon();
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterInventory* inv = c ? c->Inventory() : nullptr;
    if (!w || !w->IsRangedWeapon() || !inv || !w->projectile_group) return nullptr;
    const InventoryItemData* entry = inv->GetFirstItemInGroup(w->projectile_group);
    const ItemData* ammo = entry ? ItemData::Get(entry->item_id) : nullptr;
    return ammo && inv->HasItem(ammo, 1) ? ammo : nullptr;
}

bool PlayerCharacterCombat::HasRangedProjectile() const { return GetProjectile() != nullptr; }

bool PlayerCharacterCombat::CanWeaponAttack() const { return !HasRangedWeapon() || HasRangedProjectile(); }

bool PlayerCharacterCombat::CanWeaponAttackRanged(const Destructible* target) const {
    return target && target->CanAttackRanged() && HasRangedProjectile();
}

// False without a weapon or when a ranged weapon cannot shoot this target. Range, strikes,
// interval and damage then fall back to their bare-hand values.
bool PlayerCharacterCombat::CanWeaponHitTarget(const Destructible* target) const {
    const ItemData* w = GetWeapon();
    if (!w) return false;
    if (w->IsRangedWeapon()) return CanWeaponAttackRanged(target);
    return true;
}

// ---- numbers ----

float PlayerCharacterCombat::GetAttackRange() const {
    const ItemData* w = GetWeapon();
    // A ranged weapon without ammunition reaches no further than bare hands. Otherwise the larger
    // range wins, so a weapon range of 0.8 does not shorten an attack_range of 1.2.
    if (w && !(w->IsRangedWeapon() && !HasRangedProjectile())) return std::max(w->range, attack_range);
    return attack_range;
}

float PlayerCharacterCombat::GetAttackRange(const Destructible* target) const {
    const ItemData* w = GetWeapon();
    if (w && CanWeaponHitTarget(target)) return std::max(w->range, attack_range);
    return attack_range;
}

float PlayerCharacterCombat::GetTargetAttackRange(const Destructible* target) const {
    // The target's hit_range extends the reach: 1.2 plus a hit_range of 1 allows hits from just
    // under 2.2 away.
    return GetAttackRange(target) + (target ? target->hit_range : 0);
}

bool PlayerCharacterCombat::IsAttackTargetInRange(const Destructible* target) const {
    PlayerCharacter* c = GetCharacter();
    if (!target || !c) return false;
    float d = engine::math::Distance(target->GetTransform().Position(), c->GetInteractCenter());
    return d < GetTargetAttackRange(target);
}

bool PlayerCharacterCombat::IsAttackTargetInRange(engine::Object* target) const {
    return IsAttackTargetInRange(DestructibleOf(target));
}

float PlayerCharacterCombat::GetAttackCooldown() const {
    const PlayerCharacterAttribute* attr = Attributes();
    const ItemData* w = GetWeapon();
    float base = w ? w->attack_cooldown : attack_cooldown;
    // A multiplier of 0.5 turns a 1 second cooldown into 2. GetAttackMult stays at 0.01 or above,
    // so this does not divide by zero.
    return base / (attr ? attr->GetAttackMult() : 1.0f);
}

float PlayerCharacterCombat::GetAttackAnimSpeed() const {
    const PlayerCharacterAttribute* attr = Attributes();
    float mult = attr ? attr->GetAttackMult() : 1.0f;
    const ItemData* w = GetWeapon();
    // A weapon speed of 0.01 or less counts as not set. The result stays above zero, which the
    // windup and windout need because they divide by it.
    if (w && w->attack_speed > 0.01f) return w->attack_speed * mult;
    return mult;
}

// Dividing by the animation speed keeps the strike in step with the animation: 0.5 seconds at
// speed 2 becomes 0.25. The weapon's mesh supplies its own time only with override_timing set.
float PlayerCharacterCombat::GetAttackWindup() const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterInventory* inv = c ? c->Inventory() : nullptr;
    EquipItem* mesh = inv ? inv->GetEquippedWeaponMesh() : nullptr;
    float v = mesh && mesh->override_timing ? mesh->attack_windup : attack_windup;
    return v / GetAttackAnimSpeed();
}

float PlayerCharacterCombat::GetAttackWindout() const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterInventory* inv = c ? c->Inventory() : nullptr;
    EquipItem* mesh = inv ? inv->GetEquippedWeaponMesh() : nullptr;
    float v = mesh && mesh->override_timing ? mesh->attack_windout : attack_windout;
    return v / GetAttackAnimSpeed();
}

int PlayerCharacterCombat::GetAttackStrikes(const Destructible* target) const {
    const ItemData* w = GetWeapon();
    // At least one strike, so a weapon set to 0 still attacks.
    return w && CanWeaponHitTarget(target) ? std::max(w->strike_per_attack, 1) : 1;
}
int PlayerCharacterCombat::GetAttackStrikes() const {
    const ItemData* w = GetWeapon();
    return w ? std::max(w->strike_per_attack, 1) : 1;
}
float PlayerCharacterCombat::GetAttackStikesInterval(const Destructible* target) const {
    const ItemData* w = GetWeapon();
    return w && CanWeaponHitTarget(target) ? std::max(w->strike_interval, 0.01f) : 0.01f;
}
float PlayerCharacterCombat::GetAttackStikesInterval() const {
    const ItemData* w = GetWeapon();
    return w ? std::max(w->strike_interval, 0.01f) : 0.01f;
}

int PlayerCharacterCombat::GetAttackDamage(const Destructible* target) const {
    const ItemData* w = GetWeapon();
    int base = w && CanWeaponHitTarget(target) ? w->damage : hand_damage;
    const PlayerCharacterAttribute* attr = Attributes();
    float boost = 0;
    if (attr && target)
        if (const Selectable* s = target->GetSelectable())
            boost = attr->GetBonusEffectTotal(BonusType::AttackBoost, s->GetGroups());
    // Base 10 with a boost of 0.25 is 12.5, which rounds to 12.
    return RoundHalfEven((1 + boost) * static_cast<float>(base));
}

int PlayerCharacterCombat::GetAttackDamage(std::span<const GroupData* const> target_groups) const {
    const PlayerCharacterAttribute* attr = Attributes();
    float boost = attr ? attr->GetBonusEffectTotal(BonusType::AttackBoost, target_groups) : 0;
    return RoundHalfEven((1 + boost) * static_cast<float>(hand_damage));
}

int PlayerCharacterCombat::GetArmor() const {
    int sum = base_armor;
    PlayerCharacter* c = GetCharacter();
    if (InventoryData* equip = c ? c->EquipData() : nullptr) {
        for (const auto& [slot, entry] : equip->items)
            if (entry)
                if (const ItemData* d = ItemData::Get(entry->item_id)) sum += d->armor;
    }
    const PlayerCharacterAttribute* attr = Attributes();
    float boost = attr ? attr->GetBonusEffectTotal(BonusType::ArmorBoost) : 0;
    // The boost applies to the whole sum and is rounded on its own: armor 10 with 0.25 adds 2.5,
    // rounded to 2, and gives 12.
    return sum + RoundHalfEven(boost * static_cast<float>(sum));
}

// Prefers the point where the weapon is attached, then a spot one unit above the character's
// position.
engine::Vec3 PlayerCharacterCombat::GetProjectileSpawnPos() const {
    PlayerCharacter* c = GetCharacter();
    if (!c) return GetTransform().Position();
    const ItemData* w = GetWeapon();
    if (PlayerCharacterInventory* inv = c->Inventory(); w && inv)
        if (EquipAttach* at = inv->GetEquipAttachment(w->equip_slot, w->equip_side))
            return at->GetTransform().Position();
    return c->GetTransform().Position() + engine::Vec3{0, 1, 0};
}

// Aims from the body at a point the given distance ahead of the camera, because the two stand
// apart and the camera's own direction would miss that point. If the point falls on the body,
// facing is used, as a zero vector cannot be normalized.
engine::Vec3 PlayerCharacterCombat::GetAimDir(float distance) const {
    PlayerCharacter* c = GetCharacter();
    TheCamera* cam = TheCamera::Get();
    if (!c || !cam) return c ? c->GetFacing() : engine::Vec3{0, 0, 1};
    engine::Vec3 aim = cam->GetTransform().Position() + cam->GetFacingFront() * distance;
    engine::Vec3 d = aim - c->GetColliderCenter();
    float len = glm::length(d);
    return len > 0.0001f ? d / len : c->GetFacing();
}

engine::Object* PlayerCharacterCombat::FindAutoAttackTarget(const engine::Vec3& pos, float range) const {
    Destructible* d = Destructible::GetNearestAutoAttack(GetCharacter(), pos, range);
    return d ? d->GetObject() : nullptr;
}

// ---- attacks ----

void PlayerCharacterCombat::Attack(Destructible* target) { DoAttack(target); }
void PlayerCharacterCombat::Attack(engine::Object* target) { DoAttack(DestructibleOf(target)); }
void PlayerCharacterCombat::Attack() { DoAttackNoTarget(); }

// A null target still starts an attack: it plays and costs durability, but its strike finds
// nothing to hit.
void PlayerCharacterCombat::DoAttack(Destructible* target) {
    PlayerCharacter* c = GetCharacter();
    if (!c || c->IsBusy() || is_dead || !CanAttack()) return;
    if (attack_timer > GetAttackCooldown()) {
        // Closes the gate before the routine runs; the routine sets the timer to 0 after its last
        // strike.
        attack_timer = kAttackLocked;
        attack_routine_ = StartRoutine(AttackRoutine(target));
    }
}

void PlayerCharacterCombat::DoAttackNoTarget() {
    PlayerCharacter* c = GetCharacter();
    if (!c || c->IsBusy() || is_dead || !CanAttack()) return;
    if (attack_timer > GetAttackCooldown()) {
        attack_timer = kAttackLocked;
        attack_routine_ = StartRoutine(AttackNoTargetRoutine());
    }
}

// Takes a Ref, not a pointer, because the target may be gone after a wait; it is asked again with
// get() before each strike.
engine::Routine PlayerCharacterCombat::AttackRoutine(engine::Ref<Destructible> target) {
    PlayerCharacter* c = GetCharacter();
    c->SetBusy(true);
    is_attacking = true;
    bool ranged = target && CanWeaponAttackRanged(target.get());
    // Raised before the windup wait, since the animation it starts has to cover that time.
    onAttack(target.get(), ranged);
    if (target) c->FaceTorward(target->GetTransform().Position());
    co_await engine::WaitSeconds{GetAttackWindup()};

    // Charged once per attack, whatever the number of strikes or hits. An attack canceled during
    // the windup does not get this far.
    if (PlayerCharacterInventory* inv = c->Inventory()) inv->UpdateAllEquippedItemsDurability(true, -1);
    int n = GetAttackStrikes(target.get());
    float interval = GetAttackStikesInterval(target.get());
    // The wait also follows the last strike: 3 strikes at 0.2 seconds take 0.6 before the windout.
    while (n > 0) {
        DoAttackStrike(target.get(), ranged);
        co_await engine::WaitSeconds{interval};
        n -= 1;
    }
    // Lifts the lock. Update does not count while the character is busy, so the cooldown in effect
    // begins after the windout: with a windout of 0.4 and a cooldown of 1, the next attack comes
    // at least 1.4 seconds from here.
    attack_timer = 0;
    co_await engine::WaitSeconds{GetAttackWindout()};
    c->SetBusy(false);
    is_attacking = false;
    attack_routine_ = 0;
    // ClickToHit ends the automatic move after the attack; otherwise it is left to Update to
    // attack again.
    if (attack_type == PlayerAttackBehavior::ClickToHit) c->StopAutoMove();
}

// Follows the steps of AttackRoutine without a fixed target; each strike looks for one, or shoots
// ahead, when its moment comes.
engine::Routine PlayerCharacterCombat::AttackNoTargetRoutine() {
    PlayerCharacter* c = GetCharacter();
    c->SetBusy(true);
    is_attacking = true;
    if (TheCamera* cam = TheCamera::Get(); cam && cam->IsFreelook()) c->FaceFront();
    onAttack(nullptr, true);
    co_await engine::WaitSeconds{GetAttackWindup()};

    if (PlayerCharacterInventory* inv = c->Inventory()) inv->UpdateAllEquippedItemsDurability(true, -1);
    int n = GetAttackStrikes();
    float interval = GetAttackStikesInterval();
    while (n > 0) {
        DoAttackStrikeNoTarget();
        co_await engine::WaitSeconds{interval};
        n -= 1;
    }
    attack_timer = 0;
    co_await engine::WaitSeconds{GetAttackWindout()};
    c->SetBusy(false);
    is_attacking = false;
    attack_routine_ = 0;
}

void PlayerCharacterCombat::FireProjectile(const ItemData* ammo, engine::Vec3 pos, engine::Vec3 dir,
                                           bool free_aim, const Destructible* target) {
    const ItemData* w = GetWeapon();
    if (!ammo || !w || !ammo->projectile_template.IsSet()) return;
    engine::Quat rot = engine::math::LookRotation(dir);
    Projectile* p =
        WorldSpawn::InstantiateAs<Projectile>(ammo->projectile_template.name, pos, rot, nullptr, "");
    if (!p) return;
    p->player_shooter = GetCharacter();
    p->dir = dir;
    if (target) p->AimAt(Projectile::AimPoint(*target));
    // Weapon and ammunition add up: 10 and 5 make 15.
    p->damage = w->damage + ammo->damage;
    if (free_aim) p->SetInitialCurve(GetAimDir(10), 10);
}

void PlayerCharacterCombat::DoAttackStrike(Destructible* target, bool ranged) {
    PlayerCharacter* c = GetCharacter();
    if (target && ranged && GetWeapon()) {
        const ItemData* ammo = GetProjectile();
        // Ammunition is looked up again for each strike, so 3 strikes with 2 pieces left fire
        // twice.
        if (!ammo || !CanWeaponAttackRanged(target)) return;  // no fall-back to melee
        engine::Vec3 spawn = GetProjectileSpawnPos();
        engine::Vec3 d = Projectile::AimPoint(*target) - spawn;
        float len = glm::length(d);
        engine::Vec3 dir = len > 0.0001f ? d / len : c->GetFacing();
        FireProjectile(ammo, spawn, dir, false, target);
        if (PlayerCharacterInventory* inv = c->Inventory()) inv->UseItem(ammo, 1);
        return;
    }
    // The range is tested at the moment of the strike, so a target that left during the windup
    // takes no damage. A null target fails here too.
    if (IsAttackTargetInRange(target)) {
        target->TakeDamage(c, GetAttackDamage(target));
        onAttackHit(target);
    }
}

void PlayerCharacterCombat::DoAttackStrikeNoTarget() {
    PlayerCharacter* c = GetCharacter();
    const ItemData* w = GetWeapon();
    if (!w || !w->IsRangedWeapon()) {
        // Tries only the nearest candidate; if that one is out of reach, the swing misses.
        Destructible* target = Destructible::GetNearestAutoAttack(c, c->GetInteractCenter(), kNoTargetSearch);
        if (target && IsAttackTargetInRange(target)) {
            target->TakeDamage(c, GetAttackDamage(target));
            onAttackHit(target);
        }
        return;
    }
    const ItemData* ammo = GetProjectile();
    if (!ammo) return;
    if (PlayerCharacterInventory* inv = c->Inventory()) inv->UseItem(ammo, 1);
    TheCamera* cam = TheCamera::Get();
    bool free_aim = cam && cam->IsFreelook();
    engine::Vec3 dir = free_aim ? cam->GetFacingFront() : c->GetFacing();
    float len = glm::length(dir);
    // A zero direction cannot be normalized, so +z stands in for it.
    dir = len > 0.0001f ? dir / len : engine::Vec3{0, 0, 1};
    FireProjectile(ammo, GetProjectileSpawnPos(), dir, free_aim);
}

// Stopping the routine skips its closing lines, so their work is done here: the busy flag, the
// timer and the handle. The automatic target is cleared too, or Update could start the attack
// again.
void PlayerCharacterCombat::CancelAttack() {
    if (!is_attacking) return;
    is_attacking = false;
    // Without this the timer would stay at -10 and hold back the next attack for 10 seconds more.
    attack_timer = 0;
    if (PlayerCharacter* c = GetCharacter()) {
        c->SetBusy(false);
        c->StopAutoMove();
        c->auto_move_attack.reset();
        c->auto_move_target.reset();
    }
    if (attack_routine_) StopRoutine(attack_routine_);
    attack_routine_ = 0;
}

// Damage 12 against armor 5 leaves 7; an Invulnerable bonus of 0.3 blocks 2.1, rounded to 2, so 5
// health is lost. Above 0.5 the bonus stops the hit outright, before any sound, wear or event.
void PlayerCharacterCombat::TakeDamage(int damage) {
    if (is_dead) return;
    const PlayerCharacterAttribute* cattr = Attributes();
    float invulnerable = cattr ? cattr->GetBonusEffectTotal(BonusType::Invulnerable) : 0;
    if (invulnerable > 0.5f) return;
    // Armor cannot bring a hit below 1: damage 3 against armor 10 still counts as 1.
    int loss = std::max(damage - GetArmor(), 1);
    int blocked = RoundHalfEven(invulnerable * static_cast<float>(loss));
    if (loss - blocked <= 0) return;
    PlayerCharacter* c = GetCharacter();
    // Lowers health without deciding on death; UpdateAttributes kills the character when it next
    // finds health empty.
    if (c)
        if (PlayerCharacterAttribute* attr = c->Attributes())
            attr->AddAttribute(AttributeType::Health, -static_cast<float>(loss - blocked));
    if (c)
        if (PlayerCharacterInventory* inv = c->Inventory()) inv->UpdateAllEquippedItemsDurability(false, -1);
    if (c) c->StopSleep();
    if (TheCamera* cam = TheCamera::Get()) cam->Shake(2, 0.5f);
    if (!hit_sound.empty()) TheAudio::SFX("player", hit_sound, 0.8f);
    if (!hit_fx.empty())
        WorldSpawn::Instantiate(hit_fx, GetTransform().Position(), engine::math::kIdentity, nullptr, "");
    onDamaged();
}

// is_dead makes the sound, effect and event happen once, and it closes Update, both attack gates
// and TakeDamage.
void PlayerCharacterCombat::Kill() {
    if (is_dead) return;
    if (PlayerCharacter* c = GetCharacter()) c->StopMove();
    is_dead = true;
    if (!death_sound.empty()) TheAudio::SFX("player", death_sound, 0.8f);
    if (!death_fx.empty())
        WorldSpawn::Instantiate(death_fx, GetTransform().Position(), engine::math::kIdentity, nullptr, "");
    onDeath();
}

// An id without an entry reads 0, as does a missing record.
int PlayerCharacterCombat::CountTotalKilled(const CraftData* data) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    if (!d || !data) return 0;
    const int* n = d->kill_count.Find(data->id);
    return n ? *n : 0;
}

void PlayerCharacterCombat::ResetKillCount(const CraftData* data) {
    PlayerCharacter* c = GetCharacter();
    if (PlayerCharacterData* d = c ? c->Data() : nullptr; d && data) d->ResetKillCount(data->id);
}

void PlayerCharacterCombat::ResetKillCount() {
    PlayerCharacter* c = GetCharacter();
    if (PlayerCharacterData* d = c ? c->Data() : nullptr) d->ResetKillCount();
}

}  // namespace Kestrow
