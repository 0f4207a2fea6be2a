/*
 * Registers a taming action during static initialization and, when run, hands a living, masterless
 * pet to the player through Pet::TamePet.
 */
#include "kestrow/world/ActionPetTame.h"

#include <memory>

#include "engine/scene/Object.h"

#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Pet.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
const bool kActionPetTameRegistered = [] {
    ActionLibrary::RegisterType("ActionPetTame", [] { return std::make_unique<ActionPetTame>(); });
    return true;
}();

}  // namespace

bool ActionPetTame::CanDoAction(PlayerCharacter* character, Selectable* select) const {
    (void)kActionPetTameRegistered;
    Pet* pet = Pet::Of(select);
    if (!character) return false;
    // A pet with any master is refused, the player's own included, so taming can't move it from
    // one owner to another.
    return pet && !pet->HasMaster() && !pet->IsDead();
}

void ActionPetTame::DoAction(PlayerCharacter* character, Selectable* select) const {
    if (!CanDoAction(character, select)) return;
    Pet* pet = Pet::Of(select);
    pet->TamePet(character);
}

}  // namespace Kestrow
