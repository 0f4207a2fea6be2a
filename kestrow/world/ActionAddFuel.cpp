/*
 * Turns one item of a slot into fuel for the fire pit on the target, adding the fuel first and
 * then taking the item from the slot's inventory.
 */
#include "kestrow/world/ActionAddFuel.h"

#include "engine/scene/Object.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Firepit.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

void ActionAddFuel::DoAction(PlayerCharacter*, ItemSlot* slot, Selectable* select) const {
    Firepit* fire = select ? select->GetComponent<Firepit>() : nullptr;
    InventoryData* inv = slot ? slot->GetInventory() : nullptr;
    const InventoryItemData* entry = inv ? inv->GetInventoryItem(slot->index) : nullptr;
    if (!fire || !slot->GetItem() || !entry || entry->quantity < 1) return;
    // A fuel of zero or less falls back to the pit's own amount.
    fire->AddFuel(fuel > 0 ? fuel : fire->wood_add_fuel);
    inv->RemoveItemAt(slot->index, 1);
}

}  // namespace Kestrow
