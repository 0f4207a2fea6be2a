/*
 * Keeps stacks of items in a map from slot to stack and does the searching, merging, splitting,
 * wearing and swapping on it. Reads go through GetInventoryItem or walk the map, and look up
 * ItemData when they need an item's limits, groups or type. Adding first picks a slot with
 * GetFirstItemSlot and then writes it with AddItemAt; removal by id plans its takes and hands them
 * to RemoveItemAt. A quantity change stores a new stack in place of the old one, so a stack
 * pointer obtained earlier must not be used after a change to its slot.
 */
#include "kestrow/save/InventoryData.h"

#include <algorithm>
#include <vector>

#include "kestrow/data/ItemData.h"
#include "kestrow/game/UidGen.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {
namespace {

// An id without an ItemData record gets a limit of 999, so such items can still be stacked.
int InventoryMax(std::string_view item_id) {
    const ItemData* item = ItemData::Get(item_id);
    return item ? item->inventory_max : 999;
}

using StackPtr = std::unique_ptr<InventoryItemData>;

StackPtr MakeStack(const std::string& item_id, int quantity, float durability, const std::string& uid) {
    return std::make_unique<InventoryItemData>(item_id, quantity, durability, uid);
}

// Both slots are written first (an empty side as null), then the empty sides are removed. This
// order decides where in the walking order each stack ends up.
void SwapStacks(InventoryData& inv1, int slot1, InventoryData& inv2, int slot2) {
    if (slot1 < 0 || slot2 < 0) return;  // no slot to swap with: nothing happens
    StackPtr* p1 = inv1.items.Find(slot1);
    StackPtr* p2 = inv2.items.Find(slot2);
    // Both stacks are taken out before the first Set, so p1 and p2 are not needed once the maps
    // start to change. This also lets both slots belong to the same inventory.
    StackPtr s1 = p1 ? std::move(*p1) : nullptr;
    StackPtr s2 = p2 ? std::move(*p2) : nullptr;
    // Recorded now because the two Set calls move s1 and s2 away, after which they no longer tell
    // which side was empty.
    const bool had1 = s1 != nullptr, had2 = s2 != nullptr;
    if (!had1 && !had2) return;
    inv1.items.Set(slot1, std::move(s2));
    inv2.items.Set(slot2, std::move(s1));
    // With a stack in slot 2 and nothing in slot 5, slot 2 was just set to null and slot 5 to the
    // stack; this drops the null entry at 2.
    if (!had2) inv1.items.Remove(slot1);
    if (!had1) inv2.items.Remove(slot2);
}

}  // namespace

InventoryData* InventoryData::Get(InventoryType type, const std::string& uid) {
    PlayerData* d = PlayerData::Get();
    return d && !uid.empty() ? d->GetInventory(type, uid) : nullptr;
}

// Player 1 maps to "player_1". The saved inventories are found by this text, so changing the
// prefix would lose touch with existing saves.
InventoryData* InventoryData::Get(InventoryType type, int player_id) {
    return Get(type, "player_" + std::to_string(player_id));
}

InventoryData* InventoryData::GetEquip(InventoryType type, int player_id) {
    return Get(type, "player_equip_" + std::to_string(player_id));
}

bool InventoryData::Exists(const std::string& uid) {
    PlayerData* d = PlayerData::Get();
    return d && d->HasInventory(uid);
}

// The hash size is set before the entries go in and the version after them, so the copying itself
// cannot leave the version different from the source. Null entries stay null entries.
InventoryData InventoryData::Clone() const {
    InventoryData copy(type, uid);
    copy.size = size;
    copy.items.InitHashSize(items.HashSize());
    for (const auto& [slot, s] : items)
        copy.items.Set(slot, s ? std::make_unique<InventoryItemData>(*s) : nullptr);
    copy.items.SetVersion(items.Version());
    return copy;
}

const ItemData* InventoryData::GetItem(int slot) const {
    const InventoryItemData* s = GetInventoryItem(slot);
    return s ? ItemData::Get(s->item_id) : nullptr;
}

// A stack with quantity 0 counts as empty, the same reading GetFirstEmptySlot uses.
bool InventoryData::HasItemIn(int slot) const {
    const InventoryItemData* s = GetInventoryItem(slot);
    return s && s->quantity > 0;
}

bool InventoryData::IsItemIn(std::string_view item_id, int slot) const {
    const InventoryItemData* s = GetInventoryItem(slot);
    return s && s->item_id == item_id && s->quantity > 0;
}

int InventoryData::CountItem(std::string_view item_id) const {
    int count = 0;
    for (const auto& [slot, s] : items)
        if (s && s->item_id == item_id) count += s->quantity;
    return count;
}

int InventoryData::CountItemInGroup(const GroupData* group) const {
    int count = 0;
    for (const auto& [slot, s] : items) {
        if (!s) continue;
        const ItemData* item = ItemData::Get(s->item_id);
        if (item && item->HasGroup(group)) count += s->quantity;
    }
    return count;
}

// Stacks with nothing in them are skipped, so a non-null result has a quantity above 0. The
// inventory still owns it.
const InventoryItemData* InventoryData::GetFirstItemInGroup(const GroupData* group) const {
    for (const auto& [slot, s] : items) {
        if (!s || s->quantity <= 0) continue;
        const ItemData* item = ItemData::Get(s->item_id);
        if (item && item->HasGroup(group)) return s.get();
    }
    return nullptr;
}

// Counts slot numbers instead of walking the map, so keys at or above size are not considered, and
// a size of 0 gives -1.
int InventoryData::GetFirstEmptySlot() const {
    for (int i = 0; i < size; ++i) {
        const InventoryItemData* s = GetInventoryItem(i);
        if (!s || s->quantity <= 0) return i;
    }
    return -1;
}

// slot_max is what a stack may already hold, not what it may hold afterwards; callers subtract the
// quantity to be added first.
int InventoryData::GetFirstItemSlot(std::string_view item_id, int slot_max) const {
    for (const auto& [slot, s] : items)
        if (s && s->item_id == item_id && s->quantity <= slot_max) return slot;
    return GetFirstEmptySlot();
}

// Uses the same search as AddItem, so the two agree. With a limit of 20 and 5 to add, slot_max is
// 15: a stack of 15 qualifies and one of 16 does not.
bool InventoryData::CanTakeItem(std::string_view item_id, int quantity) const {
    return GetFirstItemSlot(item_id, InventoryMax(item_id) - quantity) >= 0;
}

int InventoryData::AddItem(const std::string& item_id, int quantity, float durability,
                           const std::string& uid) {
    if (quantity <= 0 || item_id.empty()) return -1;
    int slot = GetFirstItemSlot(item_id, InventoryMax(item_id) - quantity);
    if (slot >= 0) AddItemAt(item_id, slot, quantity, durability, uid);
    return slot;
}

void InventoryData::AddItemAt(const std::string& item_id, int slot, int quantity, float durability,
                              const std::string& uid) {
    if (quantity <= 0 || slot < 0 || item_id.empty()) return;
    int total = quantity;
    float dura = durability;
    if (const InventoryItemData* old = GetInventoryItem(slot)) {
        if (old->item_id == item_id) {
            total = quantity + old->quantity;
            // Each side counts by its quantity: adding 1 at durability 50 to 3 at 90 gives (50 +
            // 270) / 4 = 80. The total cannot be 0, because quantity is at least 1 here.
            dura = (quantity * durability + old->quantity * old->durability) / total;
        } else if (old->quantity > 0) {
            // A different item blocks the slot only while it has some quantity; a leftover stack
            // of 0 is overwritten.
            return;
        }
    }
    // The merged stack carries the uid passed in, not the one of the stack it replaces.
    items.Set(slot, MakeStack(item_id, total, dura, uid));
}

void InventoryData::RemoveItem(std::string_view item_id, int quantity) {
    if (quantity <= 0 || item_id.empty()) return;
    struct Take {
        int slot, quantity;
    };
    // The takes are collected first because RemoveItemAt changes the map that is being walked.
    // Removing 7 from stacks of 5 and 4 plans 5 and 2, leaving 2 in the second. When fewer are
    // held, all of them go and nothing is reported.
    std::vector<Take> plan;
    int needed = quantity;
    for (const auto& [slot, s] : items) {
        if (needed <= 0) break;
        if (!s || s->item_id != item_id || s->quantity <= 0) continue;
        int take = std::min(needed, s->quantity);
        plan.push_back({slot, take});
        needed -= take;
    }
    for (const Take& t : plan) RemoveItemAt(t.slot, t.quantity);
}

void InventoryData::RemoveItemAt(int slot, int quantity) {
    if (slot < 0 || quantity < 0) return;
    const InventoryItemData* s = GetInventoryItem(slot);
    if (!s || s->quantity <= 0) return;
    int left = s->quantity - quantity;
    // Asking for more than is there empties the slot: 3 - 5 gives -2, and the entry is removed
    // instead of kept with a negative count.
    if (left <= 0)
        items.Remove(slot);
    else
        items.Set(slot, MakeStack(s->item_id, left, s->durability, s->uid));
}

void InventoryData::SwapItemSlots(int slot1, int slot2) {
    // Needed to keep the stack: with equal slots SwapStacks would take it out once, see the second
    // side as empty and end by removing the slot.
    if (slot1 == slot2) return;
    SwapStacks(*this, slot1, *this, slot2);
}

// Edits the stack in place and does not clamp. A stack brought to 0 or below stays until
// UpdateAllDurability next runs.
void InventoryData::AddItemDurability(int slot, float value) {
    if (StackPtr* s = items.Find(slot); s && *s) (*s)->durability += value;
}

// Works in two passes: the walk lowers durability and notes spent slots, then the second loop
// removes them, since removing during the walk would disturb it.
void InventoryData::UpdateAllDurability(float game_hours) {
    // Spent slots are rare; a small inline buffer keeps the common pass free of allocation.
    int spent_small[8];
    std::vector<int> spent_more;
    int spent_count = 0;
    const bool equipment = type == InventoryType::Equipment;
    for (auto& [slot, s] : items) {
        if (!s) continue;
        const ItemData* item = ItemData::Get(s->item_id);
        if (!item) continue;
        // Spoilage runs in every type of inventory, while UsageTime runs only for items in an
        // equipment inventory.
        if (item->durability_type == DurabilityType::Spoilage ||
            (item->durability_type == DurabilityType::UsageTime && equipment))
            s->durability -= game_hours;
        // Tests the stored value, whatever lowered it, so stacks used up through AddItemDurability
        // are cleared here as well.
        if (item->HasDurability() && s->durability <= 0.0f) {
            if (spent_count < 8)
                spent_small[spent_count] = slot;
            else
                spent_more.push_back(slot);
            ++spent_count;
        }
    }
    for (int i = 0; i < spent_count; ++i) {
        // The first eight slots are in the array and the rest in the vector: with ten spent, i = 8
        // and 9 read spent_more[0] and [1].
        int slot = i < 8 ? spent_small[i] : spent_more[i - 8];
        const InventoryItemData* s = GetInventoryItem(slot);
        if (!s) continue;
        const ItemData* item = ItemData::Get(s->item_id);
        // Read before Remove, which destroys the stack that s points to.
        int quantity = s->quantity;
        items.Remove(slot);
        const ItemData* container = item ? item->container_data : nullptr;
        // The slot is empty by now, so AddItemAt fills it without merging. Three spent items
        // become three containers at the container's own starting durability, under a new uid.
        if (container) AddItemAt(container->id, slot, quantity, container->durability, GenerateUniqueID());
    }
}

// Overwrites whatever the slot held, so a caller that wants to keep the old item must take it out
// first. The stored quantity is 1.
void InventoryData::EquipItem(EquipSlot equip_slot, const std::string& item_id, float durability,
                              const std::string& uid) {
    items.Set(static_cast<int>(equip_slot), MakeStack(item_id, 1, durability, uid));
}

const ItemData* InventoryData::GetEquippedItemData(EquipSlot equip_slot) const {
    return GetItem(static_cast<int>(equip_slot));
}

const InventoryItemData* InventoryData::GetEquippedWeapon() const {
    for (const auto& [slot, s] : items) {
        const ItemData* item = s ? ItemData::Get(s->item_id) : nullptr;
        if (item && item->IsWeapon()) return s.get();
    }
    return nullptr;
}

// Walks the map in the same order and with the same test as GetEquippedWeapon, so both refer to
// the same stack.
EquipSlot InventoryData::GetEquippedWeaponSlot() const {
    for (const auto& [slot, s] : items) {
        const ItemData* item = s ? ItemData::Get(s->item_id) : nullptr;
        if (item && item->IsWeapon()) return static_cast<EquipSlot>(slot);
    }
    return EquipSlot::None;
}

const ItemData* InventoryData::GetEquippedWeaponData() const {
    const InventoryItemData* w = GetEquippedWeapon();
    return w ? ItemData::Get(w->item_id) : nullptr;
}

void InventoryData::SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2,
                                       int slot2) {
    if (!inventory1 || !inventory2) return;
    if (inventory1 == inventory2 && slot1 == slot2) return;
    const ItemData* item1 = inventory1->GetItem(slot1);
    const ItemData* item2 = inventory2->GetItem(slot2);
    // Each item is checked against the inventory it would move into, so a bag is refused in both
    // directions and the whole swap is dropped.
    if (item1 && item1->IsBag() && inventory2->type == InventoryType::Bag) return;
    if (item2 && item2->IsBag() && inventory1->type == InventoryType::Bag) return;
    SwapStacks(*inventory1, slot1, *inventory2, slot2);
}

void InventoryData::CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2,
                                          int slot2) {
    if (!inventory1 || !inventory2) return;
    if (inventory1 == inventory2 && slot1 == slot2) return;  // a stack cannot merge into itself
    const InventoryItemData* s1 = inventory1->GetInventoryItem(slot1);
    const InventoryItemData* s2 = inventory2->GetInventoryItem(slot2);
    if (!s1 || !s2 || s1->item_id != s2->item_id) return;
    // Copied because RemoveItemAt destroys the stack s1 points to, and its values are needed for
    // the add that follows.
    InventoryItemData moved = *s1;
    inventory1->RemoveItemAt(slot1, moved.quantity);
    inventory2->AddItemAt(moved.item_id, slot2, moved.quantity, moved.durability, moved.uid);
}

}  // namespace Kestrow
