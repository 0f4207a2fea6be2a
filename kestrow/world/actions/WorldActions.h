#pragma once
// The plain actions of world objects.
#include "kestrow/world/SAction.h"
#include "kestrow/world/actions/ActionFields.h"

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

// Fishes at a spot whose provider holds fish, with a rod of the fishing_rod group equipped.
class ActionFish : public SAction {
public:
    CatalogId<GroupData> fishing_rod;
    float fish_time = 3;

    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Sleeps in a bed or tent: the clock runs sleep_speed_mult times faster and the per-hour
// rates apply to the body while the character sleeps.
class ActionSleep : public SAction {
public:
    float sleep_hp_hour = 0;
    float sleep_hunger_hour = 0;
    float sleep_thirst_hour = 0;
    float sleep_hapiness_hour = 0;
    float sleep_speed_mult = 8;

    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Picks a placed construction or a creature back up as its item.
class ActionTake : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
