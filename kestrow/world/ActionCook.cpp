/*
 * Starts a timed cooking job and settles the exchange in its completion callback, so nothing is
 * consumed up front. The callback works from copied ids and a tracked character reference, not
 * from the slot or the entry.
 */
#include "kestrow/world/ActionCook.h"

#include "engine/scene/Object.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

void ActionCook::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
    const InventoryItemData* entry = slot ? slot->GetInventoryItem() : nullptr;
    if (!character || !select || !entry) return;
    // The slot may be gone when the work is done: keep where the raw item was, and cook only
    // if it is still there.
    InventoryType type = slot->inventory_type;
    std::string inv_uid = slot->inventory_uid, raw_id = entry->item_id, cooked_id = cooked_item;
    int index = slot->index;
    engine::Ref<PlayerCharacter> who(character);
    character->TriggerAnim(PlayerCharacterAnim::UseAnim(character), select->GetPosition());
    // Capturing who as a Ref lets the callback see that the character is gone, where a raw pointer
    // would dangle.
    character->TriggerProgressBusy(duration, [who, type, inv_uid, raw_id, cooked_id, index] {
        PlayerCharacter* c = who.get();
        InventoryData* inv = InventoryData::Exists(inv_uid) ? InventoryData::Get(type, inv_uid) : nullptr;
        // If the item at that index was swapped or used up meanwhile, the job ends with nothing
        // taken and nothing gained.
        if (!c || !inv || !inv->IsItemIn(raw_id, index)) return;
        inv->RemoveItemAt(index, 1);
        if (const ItemData* cooked = ItemData::Get(cooked_id); cooked && c->Inventory())
            c->Inventory()->GainItem(cooked, 1);
    });
}

}  // namespace Kestrow
