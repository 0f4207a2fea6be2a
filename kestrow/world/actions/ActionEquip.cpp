/*
 * One action toggles equipment: the kind of slot it is used on decides between putting on and
 * taking off.
 */
#include "kestrow/world/actions/ActionEquip.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/actions/ActionContext.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

using namespace ActionContext;

bool ActionEquip::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
    const ItemData* item = ItemOf(slot);
    return item && item->type == ItemType::Equipment;
}

void ActionEquip::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    PlayerCharacterInventory* inv = InventoryOf(character);
    const ItemData* item = ItemOf(slot);
    // The type is tested again here, so a direct call with another kind of item does nothing.
    if (!inv || !item || item->type != ItemType::Equipment) return;
    // Taking off is addressed by equip slot value, while putting on needs the source inventory and
    // index.
    if (IsEquipSlot(slot))
        inv->UnequipItem(static_cast<int>(EquipSlotOf(slot)));
    else
        inv->EquipItem(InventoryOf(slot), slot->index);
}

namespace {
const bool kActionEquipRegistered = [] {
    RegisterAction<ActionEquip>("ActionEquip", {});
    return true;
}();
}  // namespace

}  // namespace Kestrow
