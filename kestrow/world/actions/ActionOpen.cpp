/*
 * Uses up one unit of a container item and gives its contents to the character. An entry resolves
 * to an item or, failing that, to a loot record, and is skipped when neither matches. Plain items
 * are certain, while loot entries are rolled one by one.
 */
#include "kestrow/world/actions/ActionOpen.h"

#include "engine/core/Random.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/world/actions/ActionContext.h"

namespace Kestrow {

using namespace ActionContext;

void ActionOpen::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    PlayerCharacterInventory* pinv = InventoryOf(character);
    if (!pinv || !slot) return;
    // Taken before the rolls, so opening costs the item even when every roll fails.
    RemoveAtSlot(slot, 1);
    for (const ActionLootEntry& entry : items) {
        const ItemData* item = entry.item.Get();
        int quantity = entry.quantity;
        float probability = entry.probability;
        bool roll = entry.is_loot;
        // A bare name that is no item may be a loot record of the catalog.
        if (!item && !entry.is_loot)
            if (const LootData* loot = CatalogStore::FindLoot(entry.item.id)) {
                item = loot->item;
                quantity = loot->quantity;
                probability = loot->probability;
                roll = true;
            }
        if (!item) continue;
        // A plain item gives one unit, whatever its quantity says. Loot with probability 0.25 and
        // quantity 3 gives all 3 on a draw of 0.2 and nothing on 0.6.
        if (!roll) {
            pinv->GainItem(item, 1);
        } else if (engine::Random::Value() <= probability) {
            pinv->GainItem(item, quantity);
        }
    }
}

namespace {
const bool kActionOpenRegistered = [] {
    RegisterAction<ActionOpen>("ActionOpen", ActionFields<ActionOpen>().Loot("items", &ActionOpen::items));
    return true;
}();
}  // namespace

}  // namespace Kestrow
