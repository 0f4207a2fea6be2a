#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Tames a pet that has no master yet.
class ActionPetTame : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
};

}  // namespace Kestrow
