/*
 * Hands the slot's inventory and index to the player's DropItem, which does the actual work.
 * Without a player inventory or a slot nothing happens, and no quantity is passed.
 */
#include "kestrow/world/actions/ActionDrop.h"

#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

using namespace ActionContext;

void ActionDrop::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    if (PlayerCharacterInventory* inv = InventoryOf(character); inv && slot)
        inv->DropItem(InventoryOf(slot), slot->index);
}

namespace {
const bool kActionDropRegistered = [] {
    RegisterAction<ActionDrop>("ActionDrop", {});
    return true;
}();
}  // namespace

}  // namespace Kestrow
