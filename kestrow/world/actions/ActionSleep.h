#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// Sleeps in a bed or tent: the clock runs sleep_speed_mult times faster and the per-hour
// rates apply to the body while the character sleeps.
class ActionSleep : public SAction {
public:
    float sleep_hp_hour = 0;
    float sleep_hunger_hour = 0;
    float sleep_thirst_hour = 0;
    float sleep_hapiness_hour = 0;
    float sleep_energy_hour = 0;
    float sleep_speed_mult = 8;

    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
