#pragma once
#include <string>

#include "kestrow/world/MAction.h"

namespace Kestrow {

// Cooks one item of the slot on a fire into cooked_item, after a short busy time.
class ActionCook : public MAction {
public:
    std::string cooked_item;  // item id
    float duration = 0.5f;
    using MAction::CanDoAction;
    using MAction::DoAction;
    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
};

}  // namespace Kestrow
