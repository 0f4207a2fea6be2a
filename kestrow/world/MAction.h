#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

class GroupData;

// An item used on another item or on a world object. merge_target is the group the target must
// carry; null accepts any target.
class MAction : public SAction {
public:
    const GroupData* merge_target = nullptr;

    // The single-slot pair lets a merge action appear in an item's own menu: it acts on the
    // nearest object of the target group.
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;

    virtual void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const;
    virtual void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const;
    virtual bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_target) const;
    virtual bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const;

    // How far the single-slot pair looks for a target.
    static constexpr float kSearchRange = 999.0f;
};

}  // namespace Kestrow
