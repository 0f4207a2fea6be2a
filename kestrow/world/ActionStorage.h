#pragma once
#include <string>

#include "kestrow/world/AAction.h"

namespace Kestrow {

// Opens the storage it is used on.
class ActionStorage : public AAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    using AAction::CanDoAction;
    using AAction::DoAction;
};

}  // namespace Kestrow
