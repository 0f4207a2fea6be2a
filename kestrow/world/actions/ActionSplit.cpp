/*
 * Moves half of a stack into a free slot as a stack of its own. CanDoAction asks for two units and
 * a free slot in the same inventory, while DoAction works out the target again and may turn to
 * another inventory of the character.
 */
#include "kestrow/world/actions/ActionSplit.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

using namespace ActionContext;

bool ActionSplit::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
    InventoryData* inv = InventoryOf(slot);
    return ItemOf(slot) && inv && slot->GetQuantity() >= 2 && inv->HasEmptySlot();
}

void ActionSplit::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    InventoryData* inv = InventoryOf(slot);
    const ItemData* item = ItemOf(slot);
    const InventoryItemData* entry = slot ? slot->GetInventoryItem() : nullptr;
    if (!inv || !item || !entry) return;
    // Integer division rounds down: 7 gives a half of 3 and leaves 4, and a single unit gives 0
    // and stops below.
    int half = slot->GetQuantity() / 2;
    if (half <= 0) return;
    // Read before the removal changes the stack it comes from; both halves keep the same
    // durability.
    float durability = entry->durability;
    InventoryData* dest = inv;
    if (!inv->CanTakeItem(item->id, half)) {
        PlayerCharacterInventory* pinv = InventoryOf(character);
        dest = pinv ? pinv->GetValidInventory(item, half) : nullptr;
    }
    // Only a free slot keeps the halves apart; without one the split would merge straight back
    // or lose the half, so nothing is done.
    int target = dest ? dest->GetFirstEmptySlot() : -1;
    if (target < 0) return;
    // The target was found before anything is removed, so a failed search costs no items. The
    // source slot still holds at least half the stack and cannot be the target. The new stack gets
    // its own unique id.
    inv->RemoveItemAt(slot->index, half);
    dest->AddItemAt(item->id, target, half, durability, UniqueID::GenerateUniqueID(11, 17));
}

namespace {
const bool kActionSplitRegistered = [] {
    RegisterAction<ActionSplit>("ActionSplit", {});
    return true;
}();
}  // namespace

}  // namespace Kestrow
