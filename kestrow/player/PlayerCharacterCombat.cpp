#include "kestrow/player/PlayerCharacterCombat.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/player/PlayerCharacter.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterCombat);

void PlayerCharacterCombat::Reflect(engine::TypeBuilder& t) {
    t.Field("attack_type", &PlayerCharacterCombat::attack_type)
        .Field("attack_range", &PlayerCharacterCombat::attack_range);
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

}  // namespace Kestrow
