#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Eats one unit of a consumable.
class ActionEat : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
