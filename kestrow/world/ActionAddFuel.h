#pragma once
#include <string>

#include "kestrow/world/MAction.h"

namespace Kestrow {

// Feeds one item of the slot to the fire pit it is used on.
class ActionAddFuel : public MAction {
public:
    float fuel = 0;  // fuel per item; 0 takes the fire pit's own
    using MAction::CanDoAction;
    using MAction::DoAction;
    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrow
