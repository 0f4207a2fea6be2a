#pragma once
#include <string>

namespace Kestrow {

class InventoryData;
class ItemSlot;
class PlayerCharacter;

// What the slot panels do to stacks, in one place so that a drag, the sort and storage buttons,
// the split gesture and the console all follow the same inventory rules. Locked slots
// (SlotLocks) are left alone by sorting and depositing. Nothing here ever removes a stack it
// cannot put somewhere else.
class InventoryTools {
public:
    // A drop of one slot on another (or a click with a selection): the merge action of either
    // item onto the other when one can be done, else the move, stack or swap of the inventory.
    static void Combine(PlayerCharacter* player, ItemSlot* from, ItemSlot* to, bool limit_one_item);

    // Stacks of one item merged where they fit, then ordered by category, then id.
    static void Sort(PlayerCharacter* player, InventoryData* inventory);
    // Every unlocked stack of the storage into the player's inventories; what does not fit stays.
    // Returns the stacks moved.
    static int TakeAll(PlayerCharacter* player, InventoryData* storage);
    // Every unlocked stack of the player's main inventory and bag whose item the storage already
    // holds goes into the storage. Returns the stacks moved.
    static int DepositMatching(PlayerCharacter* player, InventoryData* storage);
    // Half a stack (rounded down) into an empty slot of the same inventory, else of the player's
    // other inventories; false and no change when there is no room or fewer than two.
    static bool Split(PlayerCharacter* player, InventoryData* inventory, int slot);
    // Moves quantity of a stack onto an empty slot or a stack of the same item with room; false
    // and no change otherwise.
    static bool MovePart(InventoryData* from, int from_slot, InventoryData* to, int to_slot, int quantity);

    // Sort key part: the item's first category group ("cat_..."), "~" without one.
    static std::string CategoryOf(const std::string& item_id);
};

}  // namespace Kestrow
