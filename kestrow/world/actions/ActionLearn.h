/*
 * Declares an item action that holds recipe ids, a sound and whether learning uses up the item.
 */
#pragma once
#include <string>
#include <vector>

#include "kestrow/world/SAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

// Learns recipes from a book or scroll.
class ActionLearn : public SAction {
public:
    // Left empty, no sound is played.
    std::string learn_audio;
    // When false, the item stays after use.
    bool destroy_on_learn = true;
    std::vector<CatalogId<CraftData>> learn_list;

    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
