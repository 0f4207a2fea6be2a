/*
 * Registers, during static initialization, the action that makes a pet stop following, and carries
 * it out only for the living, following pet of the player who asks.
 */
#include "kestrow/world/ActionPetStay.h"

#include <memory>

#include "engine/scene/Object.h"

#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Pet.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
const bool kActionPetStayRegistered = [] {
    ActionLibrary::RegisterType("ActionPetStay", [] { return std::make_unique<ActionPetStay>(); });
    return true;
}();

}  // namespace

bool ActionPetStay::CanDoAction(PlayerCharacter* character, Selectable* select) const {
    (void)kActionPetStayRegistered;
    Pet* pet = Pet::Of(select);
    if (!character) return false;
    return pet && pet->HasMaster() && pet->GetMaster() == character && pet->IsFollow() && !pet->IsDead();
}

void ActionPetStay::DoAction(PlayerCharacter* character, Selectable* select) const {
    // CanDoAction has already found a pet on this select, so the pointer below is used without a
    // null test.
    if (!CanDoAction(character, select)) return;
    Pet* pet = Pet::Of(select);
    pet->StopFollow();
}

}  // namespace Kestrow
