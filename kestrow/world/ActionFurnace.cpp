/*
 * Moves items from a slot into a furnace, paying for them only once the furnace has accepted the
 * job. CanDoAction tests both output space and input quantity; DoAction repeats only the space
 * test, so CanDoAction has to be asked first.
 */
#include "kestrow/world/ActionFurnace.h"

#include "engine/scene/Object.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Furnace.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

bool ActionFurnace::CanDoAction(PlayerCharacter*, ItemSlot* slot, Selectable* select) const {
    Furnace* furnace = select ? select->GetComponent<Furnace>() : nullptr;
    const InventoryItemData* entry = slot ? slot->GetInventoryItem() : nullptr;
    // With 2 in and 1 out, a stack of 2 and one free space are just enough.
    return furnace && entry && furnace->CountItemSpace() >= item_quantity_out &&
           entry->quantity >= item_quantity_in;
}

void ActionFurnace::DoAction(PlayerCharacter*, ItemSlot* slot, Selectable* select) const {
    Furnace* furnace = select ? select->GetComponent<Furnace>() : nullptr;
    InventoryData* inv = slot ? slot->GetInventory() : nullptr;
    const ItemData* melt = ItemData::Get(melt_item);
    if (!furnace || !inv || !melt || furnace->CountItemSpace() < item_quantity_out) return;
    // A furnace busy with another output takes nothing, and then nothing is paid.
    if (furnace->PutItem(slot->GetItem(), melt, duration, item_quantity_out) > 0)
        inv->RemoveItemAt(slot->index, item_quantity_in);
}

}  // namespace Kestrow
