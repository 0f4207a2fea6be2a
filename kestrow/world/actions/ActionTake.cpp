#include "kestrow/world/actions/ActionTake.h"

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/BuiltConstructionData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Pet.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Storage.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

using namespace ActionContext;

namespace {
// Below this a saved durability means the record never had one: the item comes back new.
constexpr float kNoDurability = 0.01f;

const ItemData* TakeItemOf(const Selectable* select) {
    if (!select) return nullptr;
    if (const Construction* c = select->GetComponent<Construction>(); c && c->data)
        return c->data->take_item_data;
    if (const Character* ch = select->GetComponent<Character>(); ch && ch->data)
        return ch->data->take_item_data;
    return nullptr;
}
}  // namespace

bool ActionTake::HoldsItems(const Selectable* select) {
    const Storage* storage = select ? select->GetComponent<Storage>() : nullptr;
    if (!storage || !storage->HasUID() || !InventoryData::Exists(storage->GetUID())) return false;
    const InventoryData* inv = storage->GetInventory();
    if (!inv) return false;
    for (const auto& [slot, e] : inv->items)
        if (e && e->quantity > 0) return true;
    return false;
}

bool ActionTake::CanDoAction(PlayerCharacter* character, Selectable* select) const {
    if (!character || !TakeItemOf(select)) return false;
    // Someone else's pet, or a stray not yet tamed, is not the player's to carry off.
    if (const Pet* pet = select->GetComponent<Pet>()) return pet->GetMaster() == character;
    return true;
}

void ActionTake::DoAction(PlayerCharacter* character, Selectable* select) const {
    PlayerCharacterInventory* pinv = InventoryOf(character);
    PlayerData* pdata = PlayerData::Get();
    if (!pinv || !select || !pdata || select->GetObject()->IsDestroyed()) return;
    std::string uid = select->GetUID();

    Construction* construction = select->GetComponent<Construction>();
    if (construction && construction->data) {
        if (HoldsItems(select)) {
            engine::Log::Info("take refused: the chest " + uid + " still holds items");
            AdShow::AdAlert(LanguageTexts::Get("take.not_empty"));
            return;
        }
        const ItemData* item = construction->data->take_item_data;
        InventoryData* dest = pinv->GetValidInventory(item, 1);
        if (item && dest) {
            const BuiltConstructionData* saved = uid.empty() ? nullptr : pdata->GetConstructed(uid);
            float durability =
                saved && saved->durability > kNoDurability ? saved->durability : item->durability;
            dest->AddItem(item->id, 1, durability, uid);
            // An empty chest's inventory goes with it: nothing may be put into it any more.
            if (select->GetComponent<Storage>() && !uid.empty()) pdata->inventories.Remove(uid);
            // Its saved record goes too, or the next load would build it again beside the item.
            construction->Remove();
            select->Destroy(0);
        }
        return;
    }

    Character* creature = select->GetComponent<Character>();
    if (creature && creature->data) {
        const ItemData* item = creature->data->take_item_data;
        InventoryData* dest = pinv->GetValidInventory(item, 1);
        if (item && dest) {
            // The master's list of pets must not keep one that is now in a bag.
            if (Pet* pet = select->GetComponent<Pet>(); pet && pet->HasMaster()) pet->UntamePet();
            dest->AddItem(item->id, 1, item->durability, uid);
            if (!uid.empty()) {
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
