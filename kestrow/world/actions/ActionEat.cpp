/*
 * Offers eating for consumables only and passes the slot's inventory and index to the player's
 * EatItem.
 */
#include "kestrow/world/actions/ActionEat.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

using namespace ActionContext;

// An empty or null slot has no item and is refused.
bool ActionEat::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
    const ItemData* item = ItemOf(slot);
    return item && item->type == ItemType::Consumable;
}

// Does not repeat the type test, so callers should ask CanDoAction first.
void ActionEat::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    if (PlayerCharacterInventory* inv = InventoryOf(character); inv && slot)
        inv->EatItem(InventoryOf(slot), slot->index);
}

namespace {
const bool kActionEatRegistered = [] {
    RegisterAction<ActionEat>("ActionEat", {});
    return true;
}();
}  // namespace

}  // namespace Kestrow
