/*
 * Exchanges one unit of the slot's item for one unit of cut_item. The overload for a world object
 * checks the target and turns the character, then hands over to the slot overload, which does the
 * exchange.
 */
#include "kestrow/world/actions/ActionCut.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionContext.h"

namespace Kestrow {

using namespace ActionContext;

void ActionCut::DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot*) const {
    PlayerCharacterInventory* pinv = InventoryOf(character);
    const ItemData* made = cut_item.Get();
    // Without a result the item would only be used up.
    if (!pinv || !made || !slot || !slot->GetInventoryItem()) return;
    // Removing first means a slot that held a single unit can already be free when the result is
    // gained.
    RemoveAtSlot(slot, 1);
    pinv->GainItem(made, 1);
}

void ActionCut::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
    // With no merge_target set, any object is accepted.
    if (!select || (merge_target && !select->HasGroup(merge_target))) return;
    if (character) character->FaceTorward(select->GetTransform().Position());
    // The cast selects the ItemSlot overload; a bare nullptr would be ambiguous.
    DoAction(character, slot, static_cast<ItemSlot*>(nullptr));
}

namespace {
const bool kActionCutRegistered = [] {
    RegisterAction<ActionCut>("ActionCut", ActionFields<ActionCut>().Id("cut_item", &ActionCut::cut_item));
    return true;
}();
}  // namespace

}  // namespace Kestrow
