#pragma once
// What the item and world actions read from the player and the slot they are given.
#include <string>

#include "engine/core/Math.h"
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

class InventoryData;
class ItemData;
class ItemSlot;
class PlayerCharacter;
class PlayerCharacterInventory;
struct InventoryItemData;

namespace ActionContext {

PlayerCharacterInventory* InventoryOf(PlayerCharacter* character);
InventoryData* InventoryOf(ItemSlot* slot);
const ItemData* ItemOf(ItemSlot* slot);
int IndexOf(ItemSlot* slot);

// Whether the slot shows an equipment entry; its index is then the equip slot's value.
bool IsEquipSlot(ItemSlot* slot);
EquipSlot EquipSlotOf(ItemSlot* slot);

// Removes that many units at the slot's index of its inventory.
void RemoveAtSlot(ItemSlot* slot, int quantity);

// The named trigger of the character's animation ("take", "use", "dig", "water"): empty when
// the character has no animation component.
std::string Anim(PlayerCharacter* character, const std::string& kind);
void PlayAnim(PlayerCharacter* character, const std::string& kind, engine::Vec3 face_at, float duration = 0);

// Gains into the given inventory when it has room, else by the player's gain rule (main
// inventory, then bag, then the ground), so a full inventory never loses the item.
void GainInto(PlayerCharacter* character, InventoryData* inventory, const ItemData* item, int quantity);

}  // namespace ActionContext
}  // namespace Kestrow
