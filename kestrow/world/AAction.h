#pragma once
#include "kestrow/world/SAction.h"

namespace Kestrow {

// An action that is never offered in a menu: it runs at once when its object is used or its
// item is right-clicked.
class AAction : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    // Runs when the item's slot is selected.
    virtual void DoSelectAction(PlayerCharacter* character, ItemSlot* slot) const;
};

}  // namespace Kestrow
