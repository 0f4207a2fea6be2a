#include "kestrow/player/PlayerCharacterCraft.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/player/PlayerCharacter.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterCraft);

PlayerCharacter* PlayerCharacterCraft::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

void PlayerCharacterCraft::Awake() { character_ = GetComponent<PlayerCharacter>(); }

bool PlayerCharacterCraft::IsFirstPlayerBuilding() {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    PlayerCharacterCraft* craft = p ? p->Crafting() : nullptr;
    return craft && craft->IsBuildMode();
}

}  // namespace Kestrow
