#pragma once
#include <string>

#include "kestrow/world/SAction.h"

namespace Kestrow {

// Digs with an equipped tool at the nearest dig spot in reach; the tool wears by one even when
// there is nothing to dig.
class ActionDig : public SAction {
public:
    float dig_range = 2;
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
