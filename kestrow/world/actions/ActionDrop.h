#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Drops the whole stack at the player's feet (or builds it when it has no world form).
class ActionDrop : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
