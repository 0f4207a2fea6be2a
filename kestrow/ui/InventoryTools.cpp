/*
 * Moves stacks between slots and inventories for a player: merging, sorting, emptying or filling a
 * storage, and splitting. Sort and the two storage transfers make their changes through the
 * player's PlayerCharacterInventory, while MovePart, and Split through it, edits the InventoryData
 * directly. The transfers handle whole stacks: TargetSlot finds one slot that can take all of a
 * stack, or the stack stays where it is. Sort, Split and MovePart refuse equipment inventories.
 */
#include "kestrow/ui/InventoryTools.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/UidGen.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/SlotLocks.h"
#include "kestrow/world/MAction.h"

namespace Kestrow {
namespace {
// An unknown item, or one whose limit is below 1, stacks to 1, so the capacity sums never work
// with a zero or negative limit.
int MaxOf(const std::string& item_id) {
    const ItemData* item = ItemData::Get(item_id);
    return item ? std::max(1, item->inventory_max) : 1;
}

// Where a whole stack of that item can go without touching a locked slot: a stack of the same
// item with room for all of it, else the lowest empty slot; -1 when neither exists.
int TargetSlot(const InventoryData& inv, const std::string& item_id, int quantity, int except = -1) {
    // The most a stack may already hold and still take all of the incoming one: with a limit of 20
    // and 8 arriving, a stack of 12 qualifies and one of 13 does not.
    const int room_needed = MaxOf(item_id) - quantity;
    int best = -1;
    for (const auto& [slot, s] : inv.items)
        if (s && slot != except && s->item_id == item_id && s->quantity > 0 && s->quantity <= room_needed &&
            !SlotLocks::IsLocked(inv.uid, slot) && (best < 0 || slot < best))
            best = slot;
    if (best >= 0) return best;
    for (int slot = 0; slot < inv.size; ++slot) {
        const InventoryItemData* s = inv.GetInventoryItem(slot);
        if ((!s || s->quantity <= 0 || s->item_id.empty()) && !SlotLocks::IsLocked(inv.uid, slot))
            return slot;
    }
    return -1;
}

PlayerCharacterInventory* Of(PlayerCharacter* p) { return p ? p->Inventory() : nullptr; }

bool Empty(const InventoryItemData* s) { return !s || s->quantity <= 0 || s->item_id.empty(); }
}  // namespace

std::string InventoryTools::CategoryOf(const std::string& item_id) {
    // With start 0, rfind tests the prefix only. The first match in the item's own group order
    // wins; the "~" fallback sorts after "cat_" in ASCII, which puts items without a category
    // behind the others.
    if (const ItemData* item = ItemData::Get(item_id))
        for (const GroupData* g : item->groups)
            if (g && g->group_id.rfind("cat_", 0) == 0) return g->group_id;
    return "~";
}

// The acting item's slot is passed first in both attempts, which is why the second one swaps the
// slots. If neither action can run, the plain move applies; it needs an item only in from, so an
// empty source does nothing.
void InventoryTools::Combine(PlayerCharacter* player, ItemSlot* from, ItemSlot* to, bool limit_one_item) {
    PlayerCharacterInventory* pinv = Of(player);
    if (!from || !to || !pinv || from == to) return;
    const ItemData* a = from->GetItem();
    const ItemData* b = to->GetItem();
    if (a && b) {
        const auto* m1 = dynamic_cast<const MAction*>(a->FindMergeAction(b));
        if (m1 && m1->CanDoAction(player, from, to)) return m1->DoAction(player, from, to);
        const auto* m2 = dynamic_cast<const MAction*>(b->FindMergeAction(a));
        if (m2 && m2->CanDoAction(player, to, from)) return m2->DoAction(player, to, from);
    }
    if (a) pinv->MoveItem(from, to, limit_one_item);
}

void InventoryTools::Sort(PlayerCharacter* player, InventoryData* inv) {
    PlayerCharacterInventory* pinv = Of(player);
    if (!inv || !pinv || inv->type == InventoryType::Equipment) return;
    std::vector<int> open;  // unlocked slots in order
    for (int slot = 0; slot < inv->size; ++slot)
        if (!SlotLocks::IsLocked(inv->uid, slot)) open.push_back(slot);
    // Merge later stacks into earlier ones of the same item where the whole stack fits.
    for (size_t i = 0; i < open.size(); ++i)
        for (size_t j = i + 1; j < open.size(); ++j) {
            // Both slots are read again on each pass, since an earlier merge may have emptied one
            // or changed its quantity. With a limit of 20, stacks of 12, 10 and 5 become 17 and
            // 10: 22 is too many, so the 10 is passed over.
            const InventoryItemData* a = inv->GetInventoryItem(open[i]);
            const InventoryItemData* b = inv->GetInventoryItem(open[j]);
            if (Empty(a) || Empty(b) || a->item_id != b->item_id) continue;
            if (a->quantity + b->quantity <= MaxOf(a->item_id))
                pinv->CombineItems(inv, open[j], inv, open[i]);
        }
    // Occupied slots sort before empty ones through the leading 0 or 1; within one item the
    // negated quantity puts the larger stack first, so 17 comes before 10.
    auto key = [&](int slot) {
        const InventoryItemData* s = inv->GetInventoryItem(slot);
        if (Empty(s)) return std::make_tuple(1, std::string(), std::string(), 0);
        return std::make_tuple(0, CategoryOf(s->item_id), s->item_id, -s->quantity);
    };
    // Selection sort by swaps: each swap is the inventory's own swap, so nothing is lost.
    for (size_t i = 0; i < open.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < open.size(); ++j)
            if (key(open[j]) < key(open[best])) best = j;
        if (best != i && key(open[best]) != key(open[i])) pinv->SwapItems(inv, open[i], inv, open[best]);
    }
}

int InventoryTools::TakeAll(PlayerCharacter* player, InventoryData* storage) {
    PlayerCharacterInventory* pinv = Of(player);
    if (!storage || !pinv) return 0;
    // Slot numbers are collected before anything moves, because moving stacks changes the
    // container being walked; sorting them makes the transfer run from the lowest slot up.
    std::vector<int> slots;
    for (const auto& [slot, s] : storage->items)
        if (!Empty(s.get()) && !SlotLocks::IsLocked(storage->uid, slot)) slots.push_back(slot);
    std::sort(slots.begin(), slots.end());
    int moved = 0;
    for (int slot : slots) {
        const InventoryItemData* s = storage->GetInventoryItem(slot);
        if (Empty(s)) continue;
        // The main inventory is tried before the bag, and the loop ends as soon as the source slot
        // is empty.
        for (InventoryData* dest : {pinv->InventoryData(), pinv->BagData()}) {
            if (!dest || dest == storage) continue;
            const int to = TargetSlot(*dest, s->item_id, s->quantity);
            if (to < 0) continue;
            pinv->MoveItem(storage, slot, dest, to, false);
            if (Empty(storage->GetInventoryItem(slot))) {
                moved++;
                break;
            }
        }
    }
    return moved;
}

int InventoryTools::DepositMatching(PlayerCharacter* player, InventoryData* storage) {
    PlayerCharacterInventory* pinv = Of(player);
    if (!storage || !pinv) return 0;
    int moved = 0;
    for (InventoryData* src : {pinv->InventoryData(), pinv->BagData()}) {
        if (!src || src == storage) continue;
        std::vector<int> slots;
        for (const auto& [slot, s] : src->items)
            if (!Empty(s.get()) && !SlotLocks::IsLocked(src->uid, slot) && storage->HasItem(s->item_id))
                slots.push_back(slot);
        std::sort(slots.begin(), slots.end());
        for (int slot : slots) {
            const InventoryItemData* s = src->GetInventoryItem(slot);
            if (Empty(s)) continue;
            const int to = TargetSlot(*storage, s->item_id, s->quantity);
            if (to < 0) continue;
            pinv->MoveItem(src, slot, storage, to, false);
            if (Empty(src->GetInventoryItem(slot))) moved++;
        }
    }
    return moved;
}

// All checks come before the first change, so a refusal leaves both inventories as they were. Both
// slots may be in one inventory, but a bag item cannot go into a bag.
bool InventoryTools::MovePart(InventoryData* from, int from_slot, InventoryData* to, int to_slot,
                              int quantity) {
    if (!from || !to || quantity <= 0) return false;
    if (from->type == InventoryType::Equipment || to->type == InventoryType::Equipment) return false;
    const InventoryItemData* s = from->GetInventoryItem(from_slot);
    if (Empty(s) || quantity > s->quantity || (from == to && from_slot == to_slot)) return false;
    const ItemData* item = ItemData::Get(s->item_id);
    if (!item) return false;
    if (to->type == InventoryType::Bag && item->IsBag()) return false;
    const InventoryItemData* d = to->GetInventoryItem(to_slot);
    // An occupied target must hold the same item and have room for the full amount: with a limit
    // of 20, a stack of 15 takes 5 but not 6.
    if (!Empty(d) && (d->item_id != s->item_id || d->quantity + quantity > MaxOf(s->item_id))) return false;
    if (Empty(d) && (to_slot < 0 || to_slot >= to->size)) return false;
    // A copy is needed because s points into the inventory that RemoveItemAt is about to change,
    // and the id and durability are still used for the add.
    const InventoryItemData kept = *s;
    // A whole stack keeps its id; a part taken off is a new stack.
    const std::string uid = quantity == kept.quantity ? kept.uid : GenerateUniqueID(11, 17);
    from->RemoveItemAt(from_slot, quantity);
    to->AddItemAt(kept.item_id, to_slot, quantity, kept.durability, uid);
    return true;
}

bool InventoryTools::Split(PlayerCharacter* player, InventoryData* inv, int slot) {
    if (!inv || inv->type == InventoryType::Equipment) return false;
    const InventoryItemData* s = inv->GetInventoryItem(slot);
    if (Empty(s) || s->quantity < 2) return false;
    // Of 7 pieces 3 move and 4 stay. The minimum of 2 above keeps half from being 0, which
    // MovePart would refuse.
    const int half = s->quantity / 2;
    InventoryData* dest = inv;
    int to = inv->GetFirstEmptySlot();
    if (to < 0) {
        PlayerCharacterInventory* pinv = Of(player);
        const ItemData* item = ItemData::Get(s->item_id);
        dest = nullptr;
        // Reached only when this inventory has no empty slot. A bag item skips bag inventories
        // already here, since MovePart would reject the choice without trying another.
        for (InventoryData* other :
             {pinv ? pinv->InventoryData() : nullptr, pinv ? pinv->BagData() : nullptr})
            if (other && other != inv && (!item || !item->IsBag() || other->type != InventoryType::Bag) &&
                other->GetFirstEmptySlot() >= 0) {
                dest = other;
                break;
            }
        if (!dest) return false;
        to = dest->GetFirstEmptySlot();
    }
    return MovePart(inv, slot, dest, to, half);
}

}  // namespace Kestrow
