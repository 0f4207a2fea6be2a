#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Drinks from a pond or lake: after a short lock the four values are added to the body.
class ActionDrinkPond : public SAction {
public:
    float drink_hp = 0;
    float drink_hunger = 0;
    float drink_thirst = 0;
    float drink_happiness = 0;

    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
