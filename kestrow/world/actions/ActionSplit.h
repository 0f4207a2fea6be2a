#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Splits a stack in two, the smaller half going to an empty slot.
class ActionSplit : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
