/*
 * Resolves an inventory and slot pair to its stack or item data, giving null when no inventory is
 * set.
 */
#include "kestrow/save/InventorySlot.h"

#include "kestrow/save/InventoryData.h"

namespace Kestrow {

const InventoryItemData* InventorySlot::GetInventoryItem() const {
    return inventory ? inventory->GetInventoryItem(slot) : nullptr;
}

const ItemData* InventorySlot::GetItem() const { return inventory ? inventory->GetItem(slot) : nullptr; }

}  // namespace Kestrow
