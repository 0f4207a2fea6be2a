/*
 * Carries a world object's hit points from the first hit to its removal. TakeDamage sends damage
 * through ApplyDamage, which subtracts armour and saves the new hp, then calls Kill once hp is
 * used up. Kill pays out loot, experience and stored items, and KillNoLoot marks the object dead,
 * records the removal in the save and destroys it. Awake must run before Start, because it takes
 * the full hp that Start may then replace with a saved value. Update drives the delayed kill, the
 * shake, the bar and regeneration, while the dead flag blocks further damage, healing and a second
 * kill.
 */
#include "kestrow/world/Destructible.h"
#include "kestrow/world/DeathFall.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/HPBar.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/Plant.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Spawnable.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
// A function-local static is built on first use, so the list exists no matter which source file's
// statics are set up first.
engine::Registry<Destructible>& DestructibleList() {
    static engine::Registry<Destructible> list;
    return list;
}

constexpr float kRewardRange = 20;  // players nearer than this share the experience
constexpr float kEffectRange = 20;  // effects and sounds only near the camera

// Linear scan shared by the public searches; accept adds each one's own condition. best_dist
// starts at range and shrinks with each hit: with range 5 and objects at 4, 3 and 4.5, it goes 5,
// 4, 3 and the last is passed over. The strict comparison leaves out an object exactly at range
// and lets the first of two equally near ones win.
template <class Accept>
Destructible* Nearest(engine::Vec3 pos, float range, Accept accept) {
    Destructible* best = nullptr;
    float best_dist = range;
    for (Destructible* d : DestructibleList().All()) {
        Selectable* s = d->GetSelectable();
        if (!s || !s->IsActive() || !accept(d)) continue;
        float dist = engine::math::Distance(d->GetTransform().Position(), pos);
        if (dist < best_dist) {
            best = d;
            best_dist = dist;
        }
    }
    return best;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Destructible);

// Runtime state such as dead, hit_by_player and the timers is left out of this list. Of the hit
// point values it exposes hp alone, and Awake derives the maximum from that.
void Destructible::Reflect(engine::TypeBuilder& t) {
    t.Field("hp", &Destructible::hp)
        .Field("armor", &Destructible::armor)
        .Field("hp_regen", &Destructible::hp_regen)
        .Field("target_team", &Destructible::target_team)
        .Field("target_group", &Destructible::target_group)
        .Field("required_item", &Destructible::required_item)
        .Field("attack_melee_only", &Destructible::attack_melee_only)
        .Field("hit_range", &Destructible::hit_range)
        .Field("xp", &Destructible::xp)
        .Field("xp_type", &Destructible::xp_type)
        .Field("loots", &Destructible::loots)
        .Field("shake_on_hit", &Destructible::shake_on_hit)
        .Field("destroy_delay", &Destructible::destroy_delay)
        .Field("attack_center", &Destructible::attack_center)
        .Field("hp_bar", &Destructible::hp_bar)
        .Field("hit_fx", &Destructible::hit_fx)
        .Field("death_fx", &Destructible::death_fx)
        .Field("hit_sound", &Destructible::hit_sound)
        .Field("death_sound", &Destructible::death_sound);
}

void Destructible::Awake() {
    // Must be read before Start loads the saved hp, or a tree saved at 40 of 100 would come back
    // with a maximum of 40.
    max_hp_ = hp;
    shake_center_ = GetTransform().Position();
    // Collected once, so a collider added to the object later is not switched by KillNoLoot or
    // Reset. The references are tested before use because a collider can go before its object
    // does.
    for (engine::Collider* c : GetObject()->GetComponentsInChildren<engine::Collider>(true))
        colliders_.emplace_back(c);
    registered_.Join(DestructibleList(), this);
}

void Destructible::Start() {
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    if (!pdata || uid.empty()) return;
    // An object killed in an earlier session is still placed by the scene, so it has to remove
    // itself here. Returning at once keeps a saved hp from being applied to it.
    if (pdata->IsObjectRemoved(uid)) {
        if (Selectable* s = GetSelectable())
            s->Destroy(0);
        else
            engine::Object::Destroy(GetObject());
        return;
    }
    if (pdata->HasCustomInt(GetHpUID())) hp = pdata->GetCustomInt(GetHpUID());
}

void Destructible::OnDestroy() { registered_.Leave(); }

void Destructible::Update() {
    float dt = engine::Time::DeltaTime();
    // Below zero means that no kill is pending. KillIn(0) sets the timer to exactly 0, so the kill
    // comes on the next Update in which time has passed.
    if (kill_timer_ >= 0) {
        kill_timer_ -= dt;
        if (kill_timer_ < 0) Kill();
    }
    if (is_shaking_) {
        shake_timer_ -= dt;
        engine::Transform& tr = GetTransform();
        if (shake_timer_ > 0) {
            float t = shake_timer_;
            engine::Vec3 v{std::cos(t * std::numbers::pi_v<float> * 16) * 0.02f, 0,
                           std::sin(t * std::numbers::pi_v<float> * 8) * 0.01f};
            // The offset is added to the current position, not to shake_center_, so small errors
            // can build up while shaking. The branch below brings the object back.
            tr.SetPosition(tr.Position() + v * shake_intensity_);
        } else if (shake_timer_ > -0.5f) {
            // For half a second after the shake the object eases home. At a dt of 0.02 it covers
            // 8% of the remaining distance per frame; the cap at 1 stops a frame longer than 0.25
            // seconds from overshooting the centre.
            tr.SetPosition(engine::math::Lerp(tr.Position(), shake_center_, std::min(1.0f, 4 * dt)));
        } else {
            is_shaking_ = false;
        }
    }
    // Made on the first frame that finds the object hurt but alive, so untouched objects carry no
    // bar.
    if (!hbar_ && hp > 0 && hp < max_hp_ && !hp_bar.empty()) {
        if (engine::Object* bar = WorldSpawn::Instantiate(hp_bar, GetTransform().Position(),
                                                          engine::math::kIdentity, &GetTransform(), "")) {
            hbar_ = bar->GetComponent<HPBar>();
        }
    }
    if (hbar_) hbar_->SetTarget(GetObject(), hp, max_hp_);
    if (!dead && hp_regen > 0.01f && hp < max_hp_) {
        TheGame* game = TheGame::Get();
        float speed = game ? game->game_speed_per_sec : 0;
        // hp is a whole number, so fractions gather here until they make a full point. At 0.5
        // points per second, hp rises by one every two seconds. Without a game the speed is 0 and
        // nothing is gained.
        hp_regen_val_ += speed * hp_regen * dt;
        while (hp_regen_val_ >= 1 && hp < max_hp_) {
            hp_regen_val_ -= 1;
            hp += 1;
        }
    }
}

void Destructible::TakeDamage(Destructible* attacker, int damage) {
    if (dead) return;
    ApplyDamage(damage);
    // Listeners hear of the attacker before the death is handled, so they can still react to the
    // blow that kills.
    onDamagedBy(attacker);
    if (hp <= 0) Kill();
}

void Destructible::TakeDamage(PlayerCharacter* attacker, int damage) {
    if (dead) return;
    ApplyDamage(damage);
    // Must be set before Kill, since GiveXPLoot pays nothing without it. It stays set until Reset,
    // so a later death from another cause still rewards players.
    hit_by_player = true;
    onDamagedByPlayer(attacker);
    if (hp <= 0) Kill();
}

void Destructible::TakeDamage(int damage) {
    if (dead) return;
    ApplyDamage(damage);
    if (hp <= 0) Kill();
}

// Lowers hp but never kills: a caller that uses this directly must check hp itself, as the
// TakeDamage overloads do.
void Destructible::ApplyDamage(int damage) {
    if (dead) return;
    // A hit costs at least one point however strong the armour: damage 10 against armour 4 costs
    // 6, and damage 3 against armour 5 costs 1.
    int loss = std::max(damage - armor, 1);
    hp -= loss;
    SaveHp();
    if (shake_on_hit) ShakeFX(1, 0.2f);
    Selectable* s = GetSelectable();
    if (s && s->IsActive() && s->IsNearCamera(kEffectRange)) {
        if (!hit_fx.empty())
            WorldSpawn::Instantiate(hit_fx, GetTransform().Position(), engine::math::kIdentity, nullptr, "");
        if (!hit_sound.empty()) TheAudio::SFX("destruct", hit_sound, 0.8f);
    }
    // Fires before the attacker events in TakeDamage, and before hit_by_player is set for this
    // hit.
    onDamaged();
}

void Destructible::Heal(int value) {
    if (dead) return;
    hp = std::min(hp + value, max_hp_);
    SaveHp();
}

// The payouts come first because KillNoLoot sets dead, disables the colliders and starts the
// object's removal.
void Destructible::Kill() {
    if (dead) return;
    SpawnLoots();
    GiveXPLoot();
    DropStorage();
    KillFX();
    KillNoLoot();
}

void Destructible::KillIn(float delay) { kill_timer_ = std::max(delay, 0.0f); }

void Destructible::KillNoLoot() {
    if (dead) return;
    // Set before onDeath, so a listener that calls Kill or TakeDamage again returns at once.
    dead = true;
    hp = 0;
    for (auto& c : colliders_)
        if (c) c->SetEnabled(false);
    // Start looks for this removal record on the next load. The saved hp has no further use once
    // the object is recorded as gone.
    if (PlayerData* pdata = PlayerData::Get(); pdata && HasUID()) {
        std::string uid = GetUID();
        pdata->RemoveObject(uid);
        pdata->RemoveSpawnedObject(uid);
        pdata->RemoveCustomInt(GetHpUID());
    }
    onDeath();
    const PlayerCharacter* by = PlayerCharacter::GetFirst();
    // Has to come before the destruction below, because Begin may detach the model so that it
    // outlives this object. The first player's position serves as the origin of the blow, whoever
    // dealt it; with no player, the object's own position is passed.
    DeathFall::Begin(*this, by ? by->GetPosition() : GetTransform().Position());
    if (Selectable* s = GetSelectable())
        s->Destroy(destroy_delay);
    else
        engine::Object::Destroy(GetObject());
}

void Destructible::SpawnLoots() {
    for (const SData* loot : loots) SpawnLoot(loot, 1);
}

// The first matching data type decides what is created. quantity counts for plain items;
// constructions, plants, spawns and characters are made one per call.
void Destructible::SpawnLoot(const SData* item, int quantity) {
    if (!item || quantity < 1) return;
    engine::Vec3 pos = GetLootRandomPos();
    if (auto* loot = dynamic_cast<const LootData*>(item)) {
        // One roll covers the whole entry, and the nested call uses the entry's own item and
        // quantity in place of the quantity passed in. An entry without an item ends at the null
        // check above.
        if (engine::Random::Value() <= loot->probability) SpawnLoot(loot->item, loot->quantity);
    } else if (auto* idata = dynamic_cast<const ItemData*>(item)) {
        Item::Create(idata, pos, quantity);
    } else if (auto* cdata = dynamic_cast<const ConstructionData*>(item)) {
        Construction::Create(cdata, pos, engine::math::kIdentity);
    } else if (auto* pdata = dynamic_cast<const PlantData*>(item)) {
        Plant::Create(pdata, pos, engine::math::kIdentity, 0);
    } else if (auto* sdata = dynamic_cast<const SpawnData*>(item)) {
        Spawnable::Create(sdata, pos);
    } else if (auto* chdata = dynamic_cast<const CharacterData*>(item)) {
        Character::Create(chdata, pos, engine::math::kIdentity);
    }
}

// The reward is not divided: with xp 10 and two players in range, both gain 10.
void Destructible::GiveXPLoot() {
    if (!hit_by_player || xp <= 0) return;
    engine::Vec3 pos = GetTransform().Position();
    for (PlayerCharacter* p : PlayerCharacter::GetAll()) {
        if (engine::math::Distance(p->GetTransform().Position(), pos) >= kRewardRange) continue;
        if (PlayerCharacterAttribute* attr = p->Attributes()) attr->GainXP(xp_type, xp);
    }
}

void Destructible::DropStorage() {
    std::string uid = GetUID();
    if (uid.empty() || !InventoryData::Exists(uid)) return;
    InventoryData* inv = InventoryData::Get(InventoryType::Storage, uid);
    if (!inv) return;
    for (const auto& [slot, entry] : inv->items) {
        const ItemData* idata = ItemData::Get(entry->item_id);
        if (!idata || entry->quantity < 1) continue;
        // Durability and the entry's uid are handed on, so the dropped item carries over what the
        // storage recorded about it.
        Item::Create(idata, GetLootRandomPos(), entry->quantity, entry->durability, entry->uid);
    }
    // Spilled on the ground now: left in the chest's saved inventory they would exist twice.
    inv->RemoveAll();
}

void Destructible::KillFX() {
    Selectable* s = GetSelectable();
    if (!s || !s->IsActive() || !s->IsNearCamera(kEffectRange)) return;
    if (!death_fx.empty())
        WorldSpawn::Instantiate(death_fx, GetTransform().Position(), engine::math::kIdentity, nullptr, "");
    if (!death_sound.empty()) TheAudio::SFX("destruct", death_sound, 0.8f);
}

// Picks a point on a flat ring 0.5 to 1 unit out, at the object's own height, so that drops spread
// around it and not on its centre.
engine::Vec3 Destructible::GetLootRandomPos() const {
    float r = engine::Random::Range(0.5f, 1.0f);
    float a = engine::Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
    return GetTransform().Position() + engine::Vec3{std::cos(a), 0, std::sin(a)} * r;
}

void Destructible::Reset() {
    hp = max_hp_;
    hit_by_player = false;
    dead = false;
    // Cancels a kill still pending from KillIn, which would otherwise strike the restored object.
    kill_timer_ = -1;
    for (auto& c : colliders_)
        if (c) c->SetEnabled(true);
}

void Destructible::ShakeFX(float intensity, float duration) {
    is_shaking_ = true;
    // Remembered as the place Update eases back to once the shaking ends.
    shake_center_ = GetTransform().Position();
    shake_timer_ = duration;
    shake_intensity_ = intensity;
}

void Destructible::SaveHp() {
    PlayerData* pdata = PlayerData::Get();
    if (pdata && HasUID()) pdata->SetCustomInt(GetHpUID(), hp);
}

std::string Destructible::GetUID() const { return UniqueID::IdOf(GetObject()); }
// Stays empty for an object without an id; a bare "_hp" key would be shared by every such object.
std::string Destructible::GetHpUID() const {
    std::string uid = GetUID();
    return uid.empty() ? std::string() : uid + "_hp";
}
Selectable* Destructible::GetSelectable() const { return GetComponent<Selectable>(); }

engine::Vec3 Destructible::GetCenter() const {
    if (attack_center) return attack_center->GetTransform().Position();
    return GetTransform().Position() + engine::Vec3{0, 0.1f, 0};
}

bool Destructible::CanBeAttacked() const { return target_team != AttackTeam::CantAttack && !dead; }
bool Destructible::CanAttackRanged() const {
    if (target_team == AttackTeam::CantAttack || dead) return false;
    return !attack_melee_only;
}

Destructible* Destructible::GetNearest(engine::Vec3 pos, float range) {
    return Nearest(pos, range, [](Destructible*) { return true; });
}

Destructible* Destructible::GetNearestAttack(AttackTeam team, engine::Vec3 pos, float range) {
    return Nearest(pos, range, [team](Destructible* d) {
        // The last test makes a search for CantAttack find nothing, even though objects with that
        // team exist.
        return !d->dead && d->target_team == team && team != AttackTeam::CantAttack;
    });
}

Destructible* Destructible::GetNearestAutoAttack(PlayerCharacter* character, engine::Vec3 pos, float range) {
    PlayerCharacterCombat* combat = character ? character->GetComponent<PlayerCharacterCombat>() : nullptr;
    if (!combat) return nullptr;
    return Nearest(pos, range, [combat](Destructible* d) { return combat->CanAutoAttack(d->GetObject()); });
}

engine::Registry<Destructible>::Walk Destructible::GetAll() { return DestructibleList().All(); }

}  // namespace Kestrow
