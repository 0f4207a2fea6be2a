#pragma once
#include <vector>

#include "kestrow/world/SAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

// Opens a bag, chest or parcel item: it is used up and its contents are gained.
class ActionOpen : public SAction {
public:
    std::vector<ActionLootEntry> items;

    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
