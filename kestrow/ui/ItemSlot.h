#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

class InventoryData;
class ItemData;
struct InventoryItemData;

// Stand-in for the interface slot that shows one inventory entry, until the slot panels land:
// what an action reads from the slot it is given.
class ItemSlot : public engine::Component {
public:
    InventoryType inventory_type = InventoryType::Inventory;
    std::string inventory_uid;
    int index = -1;

    void SetSlot(InventoryType type, const std::string& uid, int slot_index) {
        inventory_type = type;
        inventory_uid = uid;
        index = slot_index;
    }
    // The inventory shown (looked up each time, so a reloaded game is seen), or null.
    InventoryData* GetInventory() const;
    const InventoryItemData* GetInventoryItem() const;
    const ItemData* GetItem() const;
    int GetQuantity() const;
};

}  // namespace Kestrow
