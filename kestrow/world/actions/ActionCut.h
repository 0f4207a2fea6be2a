#pragma once
#include "kestrow/world/MAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

// The item that owns the action is cut into cut_item: a log into a plank with a saw, or on
// the saw of a workbench (the object of merge_target).
class ActionCut : public MAction {
public:
    CatalogId<ItemData> cut_item;

    void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const override;
    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    using MAction::CanDoAction;
    using MAction::DoAction;
};

}  // namespace Kestrow
