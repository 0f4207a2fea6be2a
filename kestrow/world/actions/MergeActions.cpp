/*
 * Swaps one item of a slot for a result: ActionCut hands over a cut item, ActionFill and
 * ActionFillProvider a filled one. Each DoAction makes its checks first and only then removes from
 * the slot and adds the result, so an early return leaves slot, provider and inventory as they
 * were. The lambda at the end registers the three classes by name, each with its item field.
 */
#include "kestrow/world/actions/MergeActions.h"

#include "engine/scene/Object.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ItemProvider.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionContext.h"

namespace Kestrow {

using namespace ActionContext;

void ActionCut::DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot*) const {
    PlayerCharacterInventory* pinv = InventoryOf(character);
    const ItemData* made = cut_item.Get();
    // Without a result the item would only be used up.
    if (!pinv || !made || !slot || !slot->GetInventoryItem()) return;
    RemoveAtSlot(slot, 1);
    pinv->GainItem(made, 1);
}

void ActionFill::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
    const ItemData* filled = filled_item.Get();
    // An unset merge_target lets any object pass; a set one must be among the object's groups.
    if (!select || !filled || (merge_target && !select->HasGroup(merge_target)) || !slot ||
        !slot->GetInventoryItem())
        return;
    // The slot's inventory is looked up before the removal can empty the slot; GainInto then gets
    // it for the result.
    InventoryData* inv = InventoryOf(slot);
    RemoveAtSlot(slot, 1);
    GainInto(character, inv, filled, 1);
}

bool ActionFillProvider::CanDoAction(PlayerCharacter*, ItemSlot*, Selectable* select) const {
    ItemProvider* provider = select ? select->GetComponent<ItemProvider>() : nullptr;
    return provider && provider->HasItem();
}

void ActionFillProvider::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
    ItemProvider* provider = select ? select->GetComponent<ItemProvider>() : nullptr;
    const ItemData* filled = filled_item.Get();
    // HasItem is asked again, so a call made without CanDoAction, or after the provider ran dry,
    // uses up nothing.
    if (!provider || !filled || !provider->HasItem() || (merge_target && !select->HasGroup(merge_target)) ||
        !slot || !slot->GetInventoryItem())
        return;
    provider->RemoveItem();
    provider->PlayTakeSound();
    InventoryData* inv = InventoryOf(slot);
    RemoveAtSlot(slot, 1);
    GainInto(character, inv, filled, 1);
}

namespace {
const bool kRegistered = [] {
    RegisterAction<ActionCut>("ActionCut", ActionFields<ActionCut>().Id("cut_item", &ActionCut::cut_item));
    RegisterAction<ActionFill>("ActionFill",
                               ActionFields<ActionFill>().Id("filled_item", &ActionFill::filled_item));
    RegisterAction<ActionFillProvider>(
        "ActionFillProvider",
        ActionFields<ActionFillProvider>().Id("filled_item", &ActionFillProvider::filled_item));
    return true;
}();
}  // namespace

}  // namespace Kestrow
