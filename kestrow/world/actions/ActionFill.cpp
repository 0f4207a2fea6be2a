/*
 * Swaps one unit of the held container for its filled form at a suitable object, keeping the
 * result in the same inventory when it has room.
 */
#include "kestrow/world/actions/ActionFill.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionContext.h"

namespace Kestrow {

using namespace ActionContext;

void ActionFill::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
    const ItemData* filled = filled_item.Get();
    // A null merge_target sets no group limit. All checks come before the removal, so a refused
    // fill costs nothing.
    if (!select || !filled || (merge_target && !select->HasGroup(merge_target)) || !slot ||
        !slot->GetInventoryItem())
        return;
    InventoryData* inv = InventoryOf(slot);
    RemoveAtSlot(slot, 1);
    GainInto(character, inv, filled, 1);
}

namespace {
const bool kActionFillRegistered = [] {
    RegisterAction<ActionFill>("ActionFill",
                               ActionFields<ActionFill>().Id("filled_item", &ActionFill::filled_item));
    return true;
}();
}  // namespace

}  // namespace Kestrow
