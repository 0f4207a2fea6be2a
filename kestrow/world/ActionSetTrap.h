/*
 * Declares the action that activates an inactive trap, and keeps the base class's other overloads
 * callable beside the two overrides.
 */
#pragma once
#include <string>

#include "kestrow/world/SAction.h"

namespace Kestrow {

// Sets a sprung trap again.
class ActionSetTrap : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
