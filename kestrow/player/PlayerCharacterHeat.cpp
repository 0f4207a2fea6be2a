/*
 * Moves a character's Heat attribute, on each unpaused frame, toward a weighted average of the
 * global temperature and the heat sources at its position, and changes Health while the result
 * sits at or under the damage threshold. Update turns frame time into game hours and hands them
 * through UpdateHeat to UpdateHeatToward, which does the writing. Instances join one shared
 * registry in Awake and leave it in OnDestroy, and the static methods work by walking that
 * registry.
 */
#include "kestrow/player/PlayerCharacterHeat.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/world/HeatSource.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterHeat);

namespace {

// A function-local static is built on first use, so joining does not depend on the order in which
// globals are initialised.
engine::Registry<PlayerCharacterHeat>& PlayerCharacterHeatList() {
    static engine::Registry<PlayerCharacterHeat> list;
    return list;
}

}  // namespace

void PlayerCharacterHeat::Reflect(engine::TypeBuilder& t) {
    t.Field("global_heat", &PlayerCharacterHeat::global_heat)
        .Field("global_heat_weight", &PlayerCharacterHeat::global_heat_weight)
        .Field("heat_change_speed", &PlayerCharacterHeat::heat_change_speed)
        .Field("cold_resist", &PlayerCharacterHeat::cold_resist)
        .Field("cold_threshold", &PlayerCharacterHeat::cold_threshold)
        .Field("damage_threshold", &PlayerCharacterHeat::damage_threshold)
        .Field("damage_hp_loss", &PlayerCharacterHeat::damage_hp_loss);
}

PlayerCharacter* PlayerCharacterHeat::GetCharacter() const {
    // Filling the cache on demand lets the getter work even before Awake has run.
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

void PlayerCharacterHeat::Awake() {
    character_ = GetComponent<PlayerCharacter>();
    registered_.Join(PlayerCharacterHeatList(), this);
}

void PlayerCharacterHeat::OnDestroy() { registered_.Leave(); }

void PlayerCharacterHeat::Update() {
    TheGame* game = TheGame::Get();
    if (!game || game->IsPaused()) return;
    UpdateHeat(game->GetGameTimeSpeedPerSec() * engine::Time::DeltaTime());
}

float PlayerCharacterHeat::GetTargetHeat() const {
    PlayerCharacter* c = GetCharacter();
    return TargetFrom(c ? HeatSource::BlendAt(c->GetPosition()) : HeatSource::Blend{});
}

// The incoming sum must already be weighted, since it is added to a weighted product. With 25 at
// weight 1 and sources of sum 80 and weight 2, the result is 105 / 3 = 35.
float PlayerCharacterHeat::TargetFrom(const HeatSource::Blend& b) const {
    float sum = global_heat * global_heat_weight + b.sum;
    float weight = global_heat_weight + b.weight;
    // No weight at all (a designer zeroed everything): the surroundings are the global value.
    return weight != 0 ? sum / weight : global_heat;
}

void PlayerCharacterHeat::UpdateHeat(float hours) {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterAttribute* attr = c ? c->Attributes() : nullptr;
    if (!attr || !attr->HasAttribute(AttributeType::Heat)) return;
    UpdateHeatToward(GetTargetHeat(), hours);
}

void PlayerCharacterHeat::UpdateHeatToward(float target, float hours) {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterAttribute* attr = c ? c->Attributes() : nullptr;
    // Without a Heat attribute there is nothing to warm, and it must not read as freezing; an
    // unseeded record (a new game under a running scene) waits for the attribute component.
    PlayerCharacterData* data = attr ? attr->CharacterData() : nullptr;
    if (!data || !attr->HasAttribute(AttributeType::Heat) || !data->HasAttribute(AttributeType::Heat)) return;
    float current = attr->GetAttributeValue(AttributeType::Heat);
    float d = target - current;
    float speed = heat_change_speed;
    // Resistance slows cooling only. With cold_resist 0 and a bonus of 1 the divisor is 2, so a
    // speed of 25 becomes 12.5.
    if (d < 0) speed /= cold_resist + attr->GetBonusEffectTotalSingle(BonusType::ColdResist) + 1;
    float heat = current;
    // Gaps of 0.1 or less are left alone, so Heat does not jitter around the target.
    if (std::fabs(d) > 0.1f) {
        heat = current + (d > 0 ? 1.0f : -1.0f) * speed * hours;
        attr->SetAttribute(AttributeType::Heat, heat);
    }
    // Uses the value just computed. The loss is negative, so adding it lowers Health: 0.1 hours at
    // -20 takes 2 points.
    if (heat < damage_threshold + 0.01f) attr->AddAttribute(AttributeType::Health, hours * damage_hp_loss);
}

bool PlayerCharacterHeat::IsCold() const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterAttribute* attr = c ? c->Attributes() : nullptr;
    // The margin makes a value resting on the threshold count as cold: with 10, anything under
    // 10.01.
    return attr && attr->GetAttributeValue(AttributeType::Heat) < cold_threshold + 0.01f;
}

bool PlayerCharacterHeat::IsColdDamage() const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterAttribute* attr = c ? c->Attributes() : nullptr;
    // Must stay the same test as the Health change in UpdateHeatToward, or the two disagree.
    return attr && attr->GetAttributeValue(AttributeType::Heat) < damage_threshold + 0.01f;
}

void PlayerCharacterHeat::SetGlobalHeat(float value) {
    // Reaches registered instances only; one that joins later starts with its own field value.
    for (PlayerCharacterHeat* h : GetAll()) h->global_heat = value;
}

PlayerCharacterHeat* PlayerCharacterHeat::Get(int player_id) {
    for (PlayerCharacterHeat* h : GetAll())
        if (PlayerCharacter* c = h->GetCharacter(); c && c->player_id == player_id) return h;
    return nullptr;
}

engine::Registry<PlayerCharacterHeat>::Walk PlayerCharacterHeat::GetAll() {
    return PlayerCharacterHeatList().All();
}

}  // namespace Kestrow
