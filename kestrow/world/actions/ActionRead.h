#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Shows the item's title and description on the text reading panel.
class ActionRead : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
