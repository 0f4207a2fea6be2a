/*
 * Registers the planting action and turns its use on an inventory slot into a BuildItemBuildMode
 * call on the player's crafting component.
 */
#include "kestrow/world/ActionPlant.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ActionLibrary.h"

namespace Kestrow {
namespace {
const bool kActionPlantRegistered = [] {
    ActionLibrary::RegisterType("ActionPlant", [] { return std::make_unique<ActionPlant>(); });
    return true;
}();
}  // namespace

bool ActionPlant::CanDoAction(PlayerCharacter*, ItemSlot* slot) const {
    const ItemData* item = slot ? slot->GetItem() : nullptr;
    return item && item->plant_data;
}

void ActionPlant::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    PlayerCharacterCraft* craft = character ? character->Crafting() : nullptr;
    // CanDoAction isn't run again here, so the caller must have asked it first to know that the
    // item has plant_data.
    if (craft && slot) craft->BuildItemBuildMode(slot->GetInventory(), slot->index);
}

}  // namespace Kestrow
