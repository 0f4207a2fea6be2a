#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

class Selectable;

// Picks a placed construction or a creature back up as its item. A chest that still holds
// things is refused with a message, so nothing it holds is left without a home; a tamed pet
// can be picked up by its master only.
class ActionTake : public SAction {
public:
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;

    // Whether a chest on this object still holds anything.
    static bool HoldsItems(const Selectable* select);
};

}  // namespace Kestrow
