/*
 * Opens the Storage component of the selected object for the player; an object without one is
 * refused by CanDoAction and ignored by DoAction.
 */
#include "kestrow/world/ActionStorage.h"

#include "engine/scene/Object.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Storage.h"

namespace Kestrow {

bool ActionStorage::CanDoAction(PlayerCharacter*, Selectable* select) const {
    return select && select->GetComponent<Storage>();
}

void ActionStorage::DoAction(PlayerCharacter* character, Selectable* select) const {
    if (Storage* storage = select ? select->GetComponent<Storage>() : nullptr)
        storage->OpenStorage(character);
}

}  // namespace Kestrow
