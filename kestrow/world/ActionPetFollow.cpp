/*
 * Offers and carries out the follow order for a pet, with CanDoAction as the single place for the
 * conditions.
 */
#include "kestrow/world/ActionPetFollow.h"

#include <memory>

#include "engine/scene/Object.h"

#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Pet.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
const bool kActionPetFollowRegistered = [] {
    ActionLibrary::RegisterType("ActionPetFollow", [] { return std::make_unique<ActionPetFollow>(); });
    return true;
}();

}  // namespace

bool ActionPetFollow::CanDoAction(PlayerCharacter* character, Selectable* select) const {
    (void)kActionPetFollowRegistered;
    Pet* pet = Pet::Of(select);
    if (!character) return false;
    // The pet must belong to this very character, be alive and not be following already.
    return pet && pet->HasMaster() && pet->GetMaster() == character && !pet->IsFollow() && !pet->IsDead();
}

void ActionPetFollow::DoAction(PlayerCharacter* character, Selectable* select) const {
    // Checking again covers a pet whose state changed since the offer, and guarantees a non-null
    // pet below.
    if (!CanDoAction(character, select)) return;
    Pet* pet = Pet::Of(select);
    pet->Follow();
}

}  // namespace Kestrow
