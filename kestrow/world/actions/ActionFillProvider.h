#pragma once
#include "kestrow/world/MAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

// As ActionFill, from a provider that runs out (a well, a tapped tree): one of its items is used.
class ActionFillProvider : public MAction {
public:
    CatalogId<ItemData> filled_item;

    // Asks only whether the provider has something; the group is checked when it is done.
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    using MAction::CanDoAction;
    using MAction::DoAction;
};

}  // namespace Kestrow
