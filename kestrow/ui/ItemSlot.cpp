#include "kestrow/ui/ItemSlot.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/save/InventoryData.h"

namespace Kestrow {

InventoryData* ItemSlot::GetInventory() const {
    if (inventory_uid.empty() || !InventoryData::Exists(inventory_uid)) return nullptr;
    return InventoryData::Get(inventory_type, inventory_uid);
}

const InventoryItemData* ItemSlot::GetInventoryItem() const {
    InventoryData* inv = GetInventory();
    return inv ? inv->GetInventoryItem(index) : nullptr;
}

const ItemData* ItemSlot::GetItem() const {
    InventoryData* inv = GetInventory();
    return inv ? inv->GetItem(index) : nullptr;
}

int ItemSlot::GetQuantity() const {
    const InventoryItemData* it = GetInventoryItem();
    return it ? it->quantity : 0;
}

}  // namespace Kestrow
