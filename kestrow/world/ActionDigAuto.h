#pragma once
#include <string>

#include "kestrow/world/AAction.h"

namespace Kestrow {

// Digs the dig spot it is used on with an equipped tool of required_item, which wears by one.
class ActionDigAuto : public AAction {
public:
    std::string required_item;  // group id
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    using AAction::CanDoAction;
    using AAction::DoAction;
};

}  // namespace Kestrow
