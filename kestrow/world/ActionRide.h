#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Mounts a creature that can be ridden, through the player's riding component; offered only
// to a player who has one, on a mount that is alive.
class ActionRide : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrow
