#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Enters placement of what the item in the slot builds, paid by that item.
class ActionBuild : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrow
