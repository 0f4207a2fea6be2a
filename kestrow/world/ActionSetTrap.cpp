/*
 * Activates the selected object's Trap; CanDoAction offers this only while the trap is inactive,
 * and an object without a Trap is left alone.
 */
#include "kestrow/world/ActionSetTrap.h"

#include "engine/scene/Object.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Trap.h"

namespace Kestrow {

bool ActionSetTrap::CanDoAction(PlayerCharacter*, Selectable* select) const {
    Trap* trap = select ? select->GetComponent<Trap>() : nullptr;
    return trap && !trap->IsActive();
}

void ActionSetTrap::DoAction(PlayerCharacter*, Selectable* select) const {
    if (Trap* trap = select ? select->GetComponent<Trap>() : nullptr) trap->Activate();
}

}  // namespace Kestrow
