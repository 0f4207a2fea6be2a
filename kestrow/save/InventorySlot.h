#pragma once

namespace Kestrow {

class InventoryData;
class ItemData;
struct InventoryItemData;

// Names one slot of one inventory (not saved).
struct InventorySlot {
    InventoryData* inventory = nullptr;
    int slot = 0;

    InventorySlot() = default;
    InventorySlot(InventoryData* inventory, int slot) : inventory(inventory), slot(slot) {}

    const InventoryItemData* GetInventoryItem() const;
    const ItemData* GetItem() const;
};

}  // namespace Kestrow
