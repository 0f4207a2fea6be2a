/*
 * Narrows the actions of a world object or an item down to those a menu can offer, and runs the
 * chosen one. Both listing and running ask CanDoAction, because the situation may change between
 * building the menu and the click. The lists hold borrowed pointers to the actions, not copies.
 */
#include "kestrow/world/actions/ActionMenu.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/SAction.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow::ActionMenu {

std::vector<const SAction*> ObjectActions(PlayerCharacter* character, Selectable* select) {
    std::vector<const SAction*> out;
    if (!select || !character) return out;
    for (const SAction* a : select->actions)
        if (a && !a->IsAuto() && a->CanDoAction(character, select)) out.push_back(a);
    return out;
}

std::vector<const SAction*> SlotActions(PlayerCharacter* character, ItemSlot* slot) {
    std::vector<const SAction*> out;
    const ItemData* item = slot ? slot->GetItem() : nullptr;
    if (!item || !character) return out;
    for (const AssetRef& ref : item->actions) {
        // A reference that yields no SAction is skipped.
        const SAction* a = ref.As<SAction>();
        if (a && !a->IsAuto() && a->CanDoAction(character, slot)) out.push_back(a);
    }
    return out;
}

bool RunObjectAction(PlayerCharacter* character, Selectable* select, const SAction* action,
                     engine::Vec3 interact_pos) {
    if (!character || !select || !action) return false;
    // The turn comes before the check, so the character turns even when the action is then
    // refused.
    character->FaceTorward(interact_pos);
    if (!action->CanDoAction(character, select)) return false;
    action->DoAction(character, select);
    return true;
}

bool RunSlotAction(PlayerCharacter* character, ItemSlot* slot, const SAction* action) {
    if (!character || !slot || !action) return false;
    // The check below sees the state after the cancel, and a refused action does not bring the
    // selection back.
    character->CancelSelection();
    if (!action->CanDoAction(character, slot)) return false;
    action->DoAction(character, slot);
    return true;
}

bool IsNearEnough(PlayerCharacter* character, Selectable* select, engine::Vec3 interact_pos) {
    if (!character || !select) return false;
    // With a use range of 2 the limit is 1.2 * 2 = 2.4; a distance equal to the limit still counts
    // as near.
    return glm::distance(character->GetPosition(), interact_pos) <=
           kStayOpenRange * select->GetUseRange(character);
}

}  // namespace Kestrow::ActionMenu
