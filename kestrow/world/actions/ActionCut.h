#pragma once
#include "kestrow/world/MAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

// The item that owns the action is cut into cut_item (a log into planks with a saw).
class ActionCut : public MAction {
public:
    CatalogId<ItemData> cut_item;

    void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const override;
    using MAction::CanDoAction;
    using MAction::DoAction;
};

}  // namespace Kestrow
