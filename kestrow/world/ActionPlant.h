#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Sows the seed in the slot, paid by that seed.
class ActionPlant : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
};

}  // namespace Kestrow
