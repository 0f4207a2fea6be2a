#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Equips an item, or takes it off when the slot shows the equipment itself.
class ActionEquip : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
