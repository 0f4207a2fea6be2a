#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Tells the player's own pet to follow him.
class ActionPetFollow : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrow
