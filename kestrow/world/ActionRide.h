#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Mounts a creature that can be ridden. Offered only once the player's riding component can
// seat him on a mount (RideAnimal); until then it is never possible.
class ActionRide : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrow
