#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/DotNetDictionary.h"
#include "kestrow/data/DataEnums.h"
#include "kestrow/save/InventoryItemData.h"

namespace Kestrow {

class GroupData;
class ItemData;

// A container of stacks (saved): the player's inventory and equipment, a bag, a storage chest.
// Slots are keys of `items` (equipment uses EquipSlot values). "First" always means first in the
// map's walking order, which reuses places freed by removals, not the lowest slot number, except
// where noted. Every operation is total: bad input does nothing or returns -1/null/0.
class InventoryData {
public:
    // Stacks are held by pointer, as the saved map holds them; a null value reads as an empty slot.
    engine::DotNetDictionary<int, std::unique_ptr<InventoryItemData>> items;
    InventoryType type = InventoryType::None;
    std::string uid;
    int size = 99;  // usable slots 0..size-1 for empty-slot searches

    InventoryData() = default;
    InventoryData(InventoryData&&) = default;
    InventoryData& operator=(InventoryData&&) = default;
    // A deep copy (stacks included).
    InventoryData Clone() const;
    InventoryData(InventoryType type, std::string uid) : type(type), uid(std::move(uid)) {}
    // Loaders call this after reading; the map is never missing here, so there is nothing to fix.
    void FixData() {}

    // The current saved game's inventory, or a new empty one of that type stored under uid;
    // null for "" or without a saved game.
    static InventoryData* Get(InventoryType type, const std::string& uid);
    static InventoryData* Get(InventoryType type, int player_id);       // "player_" + id
    static InventoryData* GetEquip(InventoryType type, int player_id);  // "player_equip_" + id
    static bool Exists(const std::string& uid);

    // Queries.
    const InventoryItemData* GetInventoryItem(int slot) const {
        const auto* p = items.Find(slot);
        return p ? p->get() : nullptr;
    }
    const ItemData* GetItem(int slot) const;
    bool HasItemIn(int slot) const;
    bool IsItemIn(std::string_view item_id, int slot) const;
    int CountItem(std::string_view item_id) const;
    bool HasItem(std::string_view item_id, int quantity = 1) const { return CountItem(item_id) >= quantity; }
    int CountItemInGroup(const GroupData* group) const;
    bool HasItemInGroup(const GroupData* group, int quantity = 1) const {
        return CountItemInGroup(group) >= quantity;
    }
    const InventoryItemData* GetFirstItemInGroup(const GroupData* group) const;
    // Lowest slot number below size that is empty; -1 if none.
    int GetFirstEmptySlot() const;
    bool HasEmptySlot() const { return GetFirstEmptySlot() >= 0; }
    // First stack of the item holding at most slot_max, else the lowest empty slot.
    int GetFirstItemSlot(std::string_view item_id, int slot_max) const;
    bool CanTakeItem(std::string_view item_id, int quantity) const;

    // Changes.
    // Puts the whole quantity in the first stack with room or the lowest empty slot; the slot or -1.
    int AddItem(const std::string& item_id, int quantity, float durability, const std::string& uid);
    // Merges into a stack of the same item (weighted durability) or fills an empty slot; does not
    // check inventory_max or size.
    void AddItemAt(const std::string& item_id, int slot, int quantity, float durability,
                   const std::string& uid);
    void RemoveItem(std::string_view item_id, int quantity);
    void RemoveItemAt(int slot, int quantity);
    void RemoveAll() { items.Clear(); }
    void SwapItemSlots(int slot1, int slot2);
    void AddItemDurability(int slot, float value);
    // Wears and spoils stacks by game hours; spent stacks are removed or become their container.
    void UpdateAllDurability(float game_hours);

    // Equipment (slot keys are EquipSlot values).
    void EquipItem(EquipSlot equip_slot, const std::string& item_id, float durability,
                   const std::string& uid);
    void UnequipItem(EquipSlot equip_slot) { items.Remove(static_cast<int>(equip_slot)); }
    bool HasEquippedItem(EquipSlot equip_slot) const { return GetEquippedItem(equip_slot) != nullptr; }
    const InventoryItemData* GetEquippedItem(EquipSlot equip_slot) const {
        return GetInventoryItem(static_cast<int>(equip_slot));
    }
    const ItemData* GetEquippedItemData(EquipSlot equip_slot) const;
    const InventoryItemData* GetEquippedWeapon() const;
    EquipSlot GetEquippedWeaponSlot() const;
    const ItemData* GetEquippedWeaponData() const;

    // Between two inventories. A bag never goes into a bag inventory.
    static void SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2,
                                   int slot2);
    // Moves the whole first stack onto a stack of the same item; does not check inventory_max.
    static void CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2,
                                      int slot2);
};

}  // namespace Kestrow
