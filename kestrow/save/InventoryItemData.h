#pragma once
#include <string>

namespace Kestrow {

// One stack in an inventory slot (saved). Stacks are replaced, not edited, when their
// quantity changes.
struct InventoryItemData {
    std::string item_id;
    int quantity = 0;
    float durability = 0.0f;  // remaining, in the unit of the item's durability type
    std::string uid;          // carried by the stack when dropped and taken again; a bag's inventory uid

    InventoryItemData() = default;
    InventoryItemData(std::string item_id, int quantity, float durability, std::string uid)
        : item_id(std::move(item_id)), quantity(quantity), durability(durability), uid(std::move(uid)) {}
};

}  // namespace Kestrow
