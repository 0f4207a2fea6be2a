#pragma once
#include <string>

#include "kestrow/world/MAction.h"

namespace Kestrow {

// Puts items of the slot into the furnace it is used on, to come out as melt_item.
class ActionFurnace : public MAction {
public:
    std::string melt_item;  // item id
    int item_quantity_in = 1;
    int item_quantity_out = 1;
    float duration = 1;  // game hours
    using MAction::CanDoAction;
    using MAction::DoAction;
    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrow
