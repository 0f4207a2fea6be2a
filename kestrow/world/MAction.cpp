/*
 * Supplies the default target rules for actions that use one item on another or on a world object.
 * The single-slot pair finds the nearest object of the target group and passes it to the virtual
 * Selectable overloads, so a subclass's override is what runs.
 */
#include "kestrow/world/MAction.h"

#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
Selectable* NearestTarget(PlayerCharacter* character, const GroupData* group) {
    if (!character) return nullptr;
    return Selectable::GetNearestGroup(group, character->GetPosition(), MAction::kSearchRange);
}
}  // namespace

void MAction::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    if (Selectable* target = NearestTarget(character, merge_target)) DoAction(character, slot, target);
}

// Stricter than the single-slot DoAction, which accepts a target anywhere in kSearchRange and
// checks neither use range nor the group rule again.
bool MAction::CanDoAction(PlayerCharacter* character, ItemSlot* slot) const {
    Selectable* target = NearestTarget(character, merge_target);
    return target && target->IsInUseRange(character) && CanDoAction(character, slot, target);
}

void MAction::DoAction(PlayerCharacter*, ItemSlot*, ItemSlot*) const {}
void MAction::DoAction(PlayerCharacter*, ItemSlot*, Selectable*) const {}

bool MAction::CanDoAction(PlayerCharacter*, ItemSlot*, ItemSlot* slot_target) const {
    // An empty slot is refused even when merge_target is null.
    const ItemData* target = slot_target ? slot_target->GetItem() : nullptr;
    if (!target) return false;
    return !merge_target || target->HasGroup(merge_target);
}

bool MAction::CanDoAction(PlayerCharacter*, ItemSlot*, Selectable* select) const {
    if (!select) return false;
    return !merge_target || select->HasGroup(merge_target);
}

}  // namespace Kestrow
