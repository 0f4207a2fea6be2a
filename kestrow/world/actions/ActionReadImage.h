#pragma once
#include <string>

#include "kestrow/world/SAction.h"

namespace Kestrow {

// Shows the item's title and a picture (a map, a drawing) on the picture reading panel.
class ActionReadImage : public SAction {
public:
    std::string image;

    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
