#pragma once
#include "kestrow/world/SAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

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

}  // namespace Kestrow
