/*
 * Gives the actions one null-tolerant way to get from a player or slot to the inventory, item,
 * index or animation they need. The readers answer null, -1, None or an empty string when there is
 * nothing to read, so callers can test the result instead of each pointer on the way. The
 * functions that change something do nothing without their player or inventory.
 */
#include "kestrow/world/actions/ActionContext.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/EquipSlotUI.h"
#include "kestrow/ui/ItemSlot.h"

namespace Kestrow::ActionContext {

PlayerCharacterInventory* InventoryOf(PlayerCharacter* character) {
    return character ? character->Inventory() : nullptr;
}

InventoryData* InventoryOf(ItemSlot* slot) { return slot ? slot->GetInventory() : nullptr; }

const ItemData* ItemOf(ItemSlot* slot) { return slot ? slot->GetItem() : nullptr; }

int IndexOf(ItemSlot* slot) { return slot ? slot->index : -1; }

bool IsEquipSlot(ItemSlot* slot) {
    // dynamic_cast of a null pointer yields null, so a null slot falls through to the inventory
    // test and gives false.
    if (dynamic_cast<EquipSlotUI*>(slot)) return true;
    // A slot made for the console shows the equipment inventory without being a panel's slot.
    InventoryData* inv = InventoryOf(slot);
    return inv && inv->type == InventoryType::Equipment;
}

// A panel's slot carries its place in equip_slot. For any other slot on the equipment inventory
// the index is the enum value, as the console sets it. IsEquipSlot is true only for a non-null
// slot, which makes reading the index valid.
EquipSlot EquipSlotOf(ItemSlot* slot) {
    if (auto* equip = dynamic_cast<EquipSlotUI*>(slot)) return equip->equip_slot;
    return IsEquipSlot(slot) ? static_cast<EquipSlot>(slot->index) : EquipSlot::None;
}

void RemoveAtSlot(ItemSlot* slot, int quantity) {
    if (InventoryData* inv = InventoryOf(slot)) inv->RemoveItemAt(slot->index, quantity);
}

std::string Anim(PlayerCharacter* character, const std::string& kind) {
    // The names come from the character's animation component; none without one.
    if (kind == "take") return PlayerCharacterAnim::TakeAnim(character);
    if (kind == "use") return PlayerCharacterAnim::UseAnim(character);
    if (kind == "dig") return PlayerCharacterAnim::DigAnim(character);
    if (kind == "water") return PlayerCharacterAnim::WaterAnim(character);
    // An unknown kind gives the same empty name as a missing animation.
    return {};
}

void PlayAnim(PlayerCharacter* character, const std::string& kind, engine::Vec3 face_at, float duration) {
    if (character) character->TriggerAnim(Anim(character, kind), face_at, duration);
}

void GainInto(PlayerCharacter* character, InventoryData* inventory, const ItemData* item, int quantity) {
    PlayerCharacterInventory* pinv = InventoryOf(character);
    if (!pinv || !item || quantity <= 0) return;
    // Room is asked for the whole quantity, and the gain is not split here: either all of it is
    // directed to the given inventory or all of it goes by the player's rule.
    if (inventory && inventory->CanTakeItem(item->id, quantity))
        pinv->GainItem(inventory, item, quantity);
    else
        pinv->GainItem(item, quantity);
}

}  // namespace Kestrow::ActionContext
