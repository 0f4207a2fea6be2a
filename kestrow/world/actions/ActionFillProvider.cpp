/*
 * Exchanges one container for its filled form and uses up one item of the provider. Every
 * condition is tested before the first change, so neither side is charged for a fill that cannot
 * finish.
 */
#include "kestrow/world/actions/ActionFillProvider.h"

#include "engine/scene/Object.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ItemProvider.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionContext.h"

namespace Kestrow {

using namespace ActionContext;

// An object without an ItemProvider is refused like an empty one.
bool ActionFillProvider::CanDoAction(PlayerCharacter*, ItemSlot*, Selectable* select) const {
    ItemProvider* provider = select ? select->GetComponent<ItemProvider>() : nullptr;
    return provider && provider->HasItem();
}

void ActionFillProvider::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
    ItemProvider* provider = select ? select->GetComponent<ItemProvider>() : nullptr;
    const ItemData* filled = filled_item.Get();
    // Stock is tested again because DoAction can be called without CanDoAction. A null
    // merge_target accepts any group.
    if (!provider || !filled || !provider->HasItem() || (merge_target && !select->HasGroup(merge_target)) ||
        !slot || !slot->GetInventoryItem())
        return;
    provider->RemoveItem();
    provider->PlayTakeSound();
    InventoryData* inv = InventoryOf(slot);
    // Removed before the gain, so the room left by a last container can take the filled one.
    RemoveAtSlot(slot, 1);
    GainInto(character, inv, filled, 1);
}

namespace {
const bool kActionFillProviderRegistered = [] {
    RegisterAction<ActionFillProvider>(
        "ActionFillProvider",
        ActionFields<ActionFillProvider>().Id("filled_item", &ActionFillProvider::filled_item));
    return true;
}();
}  // namespace

}  // namespace Kestrow
