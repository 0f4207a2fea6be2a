#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Tells the player's own pet to stay where it is.
class ActionPetStay : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrow
