#include "kestrow/player/PlayerCharacterCombat.h"

#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterCombat);

void PlayerCharacterCombat::Reflect(engine::TypeBuilder& t) {
    t.Field("attack_type", &PlayerCharacterCombat::attack_type)
        .Field("attack_range", &PlayerCharacterCombat::attack_range)
        .Field("hand_damage", &PlayerCharacterCombat::hand_damage)
        .Field("attack_cooldown", &PlayerCharacterCombat::attack_cooldown);
}

PlayerCharacter* PlayerCharacterCombat::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

void PlayerCharacterCombat::Awake() { character_ = GetComponent<PlayerCharacter>(); }

bool PlayerCharacterCombat::CanAttack(engine::Object*) const { return false; }
bool PlayerCharacterCombat::CanAutoAttack(engine::Object*) const { return false; }
bool PlayerCharacterCombat::IsAttackTargetInRange(engine::Object*) const { return false; }
engine::Object* PlayerCharacterCombat::FindAutoAttackTarget(const engine::Vec3&, float) const {
    return nullptr;
}
void PlayerCharacterCombat::Attack(engine::Object*) {}
void PlayerCharacterCombat::Attack() {}

namespace {

const PlayerCharacterAttribute* AttributesOf(const PlayerCharacterCombat& combat) {
    PlayerCharacter* c = combat.GetCharacter();
    return c ? c->Attributes() : nullptr;
}

}  // namespace

float PlayerCharacterCombat::GetAttackCooldown() const {
    const PlayerCharacterAttribute* attr = AttributesOf(*this);
    return attack_cooldown / (attr ? attr->GetAttackMult() : 1.0f);
}

float PlayerCharacterCombat::GetAttackAnimSpeed() const {
    const PlayerCharacterAttribute* attr = AttributesOf(*this);
    return attr ? attr->GetAttackMult() : 1.0f;
}

int PlayerCharacterCombat::GetAttackDamage(std::span<const GroupData* const> target_groups) const {
    const PlayerCharacterAttribute* attr = AttributesOf(*this);
    float boost = attr ? attr->GetBonusEffectTotal(BonusType::AttackBoost, target_groups) : 0;
    return static_cast<int>(std::nearbyint((1 + boost) * static_cast<float>(hand_damage)));
}

}  // namespace Kestrow
