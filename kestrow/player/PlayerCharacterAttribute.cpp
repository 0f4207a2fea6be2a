/*
 * Keeps the player's body running: values in the saved record change with game time, empty ones
 * bring penalties, and bonuses and levels feed back into the numbers. Update turns the frame time
 * into game hours and passes it to UpdateAttributes, which seeds, drains, works out the penalties,
 * checks for death and then applies sleep, in that order. Definitions come from the attributes
 * list, values from the character's record. Combat reads the attack multiplier and the bonus
 * totals for its timing, damage and armor.
 */
#include "kestrow/player/PlayerCharacterAttribute.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/BonusEffectData.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/LevelData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/world/BonusAura.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/actions/ActionSleep.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterAttribute);

namespace {

// Values below this count as empty, so 0.005 already brings the penalties.
constexpr float kEmpty = 0.01f;

}  // namespace

void PlayerCharacterAttribute::Reflect(engine::TypeBuilder& t) {
    t.Field("attributes", &PlayerCharacterAttribute::attributes);
}

PlayerCharacter* PlayerCharacterAttribute::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

// Asks the character for the record on every call and stores no pointer to it, since the record
// can be replaced while the scene runs.
PlayerCharacterData* PlayerCharacterAttribute::CharacterData() const {
    PlayerCharacter* c = GetCharacter();
    return c ? c->Data() : nullptr;
}

void PlayerCharacterAttribute::Awake() { character_ = GetComponent<PlayerCharacter>(); }

void PlayerCharacterAttribute::Start() { SeedMissing(); }

// Writes just the attributes the record lacks, so stored values stand and repeated calls change
// nothing.
void PlayerCharacterAttribute::SeedMissing() {
    PlayerCharacterData* d = CharacterData();
    if (!d) return;
    for (const AttributeData* a : attributes)
        if (a && !d->HasAttribute(a->type)) d->SetAttributeValue(a->type, a->start_value, a->max_value);
}

void PlayerCharacterAttribute::Update() {
    TheGame* game = TheGame::Get();
    if (!game || game->IsPaused()) return;
    // Game hours per real second times seconds: a speed of 0.02 over a 0.5 second frame is 0.01
    // hours.
    UpdateAttributes(game->GetGameTimeSpeedPerSec() * engine::Time::DeltaTime());
}

void PlayerCharacterAttribute::UpdateAttributes(float hours) {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = CharacterData();
    if (!c || !d || c->IsDead()) return;
    // The record can be replaced under a running scene (a new game starts before its scene
    // loads): draining an unseeded record would store zeros that the next scene keeps.
    SeedMissing();

    for (const AttributeData* a : attributes) {
        if (!a) continue;
        // Rates are signed and bonuses add to them: -4 per hour with a bonus of 1 gives -3, so
        // half an hour takes 1.5.
        float rate =
            a->value_per_hour + GetBonusEffectTotalSingle(BonusEffectData::GetAttributeBonusType(a->type));
        d->AddAttributeValue(a->type, hours * rate, GetAttributeMax(a->type));
    }

    // Both start again from 1 each frame, or the factors would compound. Two empty attributes with
    // move factors 0.5 and 0.8 leave 0.4.
    move_speed_mult = 1;
    attack_mult = 1;
    for (const AttributeData* a : attributes) {
        if (!a || !(GetAttributeValue(a->type) < kEmpty)) continue;
        move_speed_mult *= a->deplete_move_mult;
        attack_mult *= a->deplete_attack_mult;
        // deplete_hp_loss is added, so a loss is a negative number: -2 over half an hour takes 1
        // health, and several empty attributes add up.
        AddAttribute(AttributeType::Health, hours * a->deplete_hp_loss);
    }

    // A body without a health definition has nothing to lose; absent values read 0.
    if (HasAttribute(AttributeType::Health) && GetAttributeValue(AttributeType::Health) < kEmpty) {
        c->Kill();
        // Leaves before the sleep rates, so a bed cannot refill health that has just run out.
        return;
    }

    // Sleep rates come on top of the normal drain above; a sleeper without a sleep target gets
    // none.
    if (const ActionSleep* bed = c->IsSleeping() ? c->GetSleepTarget() : nullptr) {
        // A rate of 0 leaves alone an attribute this body does not have.
        const std::pair<AttributeType, float> rates[] = {{AttributeType::Health, bed->sleep_hp_hour},
                                                         {AttributeType::Hunger, bed->sleep_hunger_hour},
                                                         {AttributeType::Thirst, bed->sleep_thirst_hour},
                                                         {AttributeType::Happiness, bed->sleep_hapiness_hour},
                                                         {AttributeType::Energy, bed->sleep_energy_hour}};
        for (const auto& [type, rate] : rates)
            if (rate != 0) AddAttribute(type, hours * rate);
    }
}

// Uses the same empty test as UpdateAttributes; a deplete_hp_loss of 0 or more does not count.
bool PlayerCharacterAttribute::IsDepletingHP() const {
    PlayerCharacter* c = GetCharacter();
    if (!c || c->IsDead()) return false;
    for (const AttributeData* a : attributes)
        if (a && a->deplete_hp_loss < 0 && GetAttributeValue(a->type) < kEmpty) return true;
    return false;
}

// The first match wins. UpdateAttributes drains once per list entry, so a type listed twice would
// drain twice; keep one definition per type.
const AttributeData* PlayerCharacterAttribute::GetAttribute(AttributeType type) const {
    for (const AttributeData* a : attributes)
        if (a && a->type == type) return a;
    return nullptr;
}

float PlayerCharacterAttribute::GetAttributeValue(AttributeType type) const {
    PlayerCharacterData* d = CharacterData();
    return d ? d->GetAttributeValue(type) : 0;
}

float PlayerCharacterAttribute::GetAttributeMax(AttributeType type) const {
    const AttributeData* a = GetAttribute(type);
    if (!a) return 100;
    return a->max_value + GetBonusEffectTotalSingle(BonusEffectData::GetAttributeMaxBonusType(type));
}

void PlayerCharacterAttribute::AddAttribute(AttributeType type, float value) {
    if (PlayerCharacterData* d = CharacterData()) d->AddAttributeValue(type, value, GetAttributeMax(type));
}

void PlayerCharacterAttribute::AddAttribute1(AttributeType type, float value) {
    PlayerCharacterData* d = CharacterData();
    if (!d) return;
    engine::Log::Info("??????????");
    d->AddAttributeValue1(type, value, GetAttributeMax(type));
}

void PlayerCharacterAttribute::SetAttribute(AttributeType type, float value) {
    if (PlayerCharacterData* d = CharacterData(); d && GetAttribute(type))
        d->SetAttributeValue(type, value, GetAttributeMax(type));
}

void PlayerCharacterAttribute::ResetAttribute(AttributeType type) {
    if (const AttributeData* a = GetAttribute(type)) SetAttribute(type, a->start_value);
}

// For equipment and auras the target must match by pointer: an effect with a group is left out of
// the untargeted sum, and an untargeted one out of a group's sum. None returns at once, so effects
// left without a type are not summed.
float PlayerCharacterAttribute::GetBonusEffectTotalSingle(BonusType type, const GroupData* target) const {
    if (type == BonusType::None) return 0;
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = CharacterData();
    if (!c || !d) return 0;
    float total = d->GetLevelBonusValue(type, target);

    if (PlayerCharacterInventory* inv = c->Inventory())
        if (InventoryData* equip = inv->EquipData())
            for (const auto& [slot, stack] : equip->items) {
                // Bonuses count once per filled slot, whatever the stack size.
                const ItemData* item = stack ? ItemData::Get(stack->item_id) : nullptr;
                if (!item) continue;
                for (const BonusEffectData* b : item->equip_bonus)
                    if (b && b->type == type && b->target == target) total += b->value;
            }

    engine::Vec3 pos = c->GetPosition();
    for (BonusAura* aura : BonusAura::GetAll()) {
        const BonusEffectData* e = aura->effect;
        // A building still being placed gives no bonus. Overlapping auras add up.
        if (!e || e->type != type || e->target != target || Buildable::IsPreview(aura->GetObject())) continue;
        if (engine::math::Distance(aura->GetTransform().Position(), pos) < aura->range) total += e->value;
    }

    // Adding timed bonuses to the group sums too would count them again for each group in
    // GetBonusEffectTotal.
    if (!target) total += d->GetTotalTimedBonus(type);
    return total;
}

float PlayerCharacterAttribute::GetBonusEffectTotal(BonusType type,
                                                    std::span<const GroupData* const> targets) const {
    // An untargeted 0.1 with groups worth 0.2 and 0.05 gives 0.35; a group listed twice counts
    // twice.
    float total = GetBonusEffectTotalSingle(type, nullptr);
    for (const GroupData* g : targets)
        if (g) total += GetBonusEffectTotalSingle(type, g);
    return total;
}

float PlayerCharacterAttribute::GetSpeedMult() const { return std::max(move_speed_mult, 0.01f); }
// GetAttackCooldown divides by this, so a depletion factor of 0 must not get through.
float PlayerCharacterAttribute::GetAttackMult() const { return std::max(attack_mult, 0.01f); }

// One gain can pass several levels, so the loop goes on until the XP falls short of the next
// requirement or a definition is missing. With the next levels at 100 and 250, 120 XP gains one
// level and stops.
void PlayerCharacterAttribute::GainXP(const std::string& id, int xp) {
    PlayerCharacterData* d = CharacterData();
    if (!d || xp <= 0) return;
    d->GainXP(id, xp);
    for (;;) {
        int level = d->GetLevel(id);
        const LevelData* current = LevelData::GetLevel(id, level);
        const LevelData* next = LevelData::GetLevel(id, level + 1);
        if (!current || !next || current == next || d->GetXP(id) < next->xp_required) break;
        GainLevel(id);
        if (d->GetLevel(id) == level) break;  // a track with a gap in its numbers
    }
}

// Compares the level before and after, so a call that changes nothing unlocks nothing and raises
// no event. Crafts are unlocked first, so onGainLevel listeners find them ready.
void PlayerCharacterAttribute::GainLevel(const std::string& id) {
    PlayerCharacterData* d = CharacterData();
    if (!d) return;
    int before = d->GetLevel(id);
    d->GainLevel(id);
    if (d->GetLevel(id) == before) return;
    if (const LevelData* reached = LevelData::GetLevel(id, d->GetLevel(id)))
        for (const CraftData* craft : reached->unlock_craft)
            if (craft) d->UnlockID(craft->id);
    onGainLevel();
}

int PlayerCharacterAttribute::GetLevel(const std::string& id) const {
    PlayerCharacterData* d = CharacterData();
    return d ? d->GetLevel(id) : 0;
}

int PlayerCharacterAttribute::GetXP(const std::string& id) const {
    PlayerCharacterData* d = CharacterData();
    return d ? d->GetXP(id) : 0;
}

}  // namespace Kestrow
