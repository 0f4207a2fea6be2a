#pragma once
#include "kestrow/world/MAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

// An empty container filled at an object of the target group (a bottle at the lake).
class ActionFill : public MAction {
public:
    CatalogId<ItemData> filled_item;

    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    using MAction::CanDoAction;
    using MAction::DoAction;
};

}  // namespace Kestrow
