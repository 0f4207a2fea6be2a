/*
 * Turns a placed construction or a creature back into the item its data names and removes it from
 * the world. The construction is tried first and the creature only if that did not succeed. In
 * both cases an inventory with room is found before anything is removed, so a full character
 * leaves the object where it stands.
 */
#include "kestrow/world/actions/ActionTake.h"

#include "engine/scene/Object.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/BuiltConstructionData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

using namespace ActionContext;

namespace {
// Below this a saved durability means the record never had one: the item comes back new.
constexpr float kNoDurability = 0.01f;
}  // namespace

void ActionTake::DoAction(PlayerCharacter* character, Selectable* select) const {
    PlayerCharacterInventory* pinv = InventoryOf(character);
    PlayerData* pdata = PlayerData::Get();
    if (!pinv || !select || !pdata) return;
    std::string uid = select->GetUID();

    Construction* construction = select->GetComponent<Construction>();
    if (construction && construction->data) {
        // The data may name no item to take; the object then stays, and the creature check below
        // still gets its turn.
        const ItemData* item = construction->data->take_item_data;
        InventoryData* dest = pinv->GetValidInventory(item, 1);
        if (item && dest) {
            const BuiltConstructionData* saved = uid.empty() ? nullptr : pdata->GetConstructed(uid);
            // A saved durability of 35 is carried over to the item, while a saved 0, or no saved
            // record, gives the item's full starting value.
            float durability =
                saved && saved->durability > kNoDurability ? saved->durability : item->durability;
            // The item takes over the object's unique id.
            dest->AddItem(item->id, 1, durability, uid);
            // Its saved record goes too, or the next load would build it again beside the item.
            construction->Kill();
            select->Destroy(0);
            return;
        }
    }

    Character* creature = select->GetComponent<Character>();
    // An object already marked destroyed is passed over, or taking it twice would give the item
    // twice.
    if (creature && creature->data && !select->GetObject()->IsDestroyed()) {
        const ItemData* item = creature->data->take_item_data;
        InventoryData* dest = pinv->GetValidInventory(item, 1);
        if (item && dest) {
            // No durability is looked up for a creature, so its item starts at the full value.
            dest->AddItem(item->id, 1, item->durability, uid);
            if (!uid.empty()) {
                // Spawned creatures are dropped from the saved characters; others are recorded as
                // removed objects under their id. Without an id there is no record to change.
                if (creature->was_spawned)
                    pdata->RemoveCharacter(uid);
                else
                    pdata->RemoveObject(uid);
            }
            select->Destroy(0);
        }
    }
}

namespace {
const bool kActionTakeRegistered = [] {
    RegisterAction<ActionTake>("ActionTake", {});
    return true;
}();
}  // namespace

}  // namespace Kestrow
