#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Picks a placed construction or a creature back up as its item.
class ActionTake : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
