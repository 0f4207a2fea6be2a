#pragma once
// Merge actions of items: an item used on another item or on a world object.
#include "kestrow/world/MAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

// The item that owns the action is cut into cut_item (a log into planks with a saw).
class ActionCut : public MAction {
public:
    CatalogId<ItemData> cut_item;

    void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const override;
    using MAction::CanDoAction;
    using MAction::DoAction;
};

// An empty container filled at an object of the target group (a bottle at the lake).
class ActionFill : public MAction {
public:
    CatalogId<ItemData> filled_item;

    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    using MAction::CanDoAction;
    using MAction::DoAction;
};

// As ActionFill, from a provider that runs out (a well, a tapped tree): one of its items is used.
class ActionFillProvider : public MAction {
public:
    CatalogId<ItemData> filled_item;

    // Asks only whether the provider has something; the group is checked when it is done.
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    using MAction::CanDoAction;
    using MAction::DoAction;
};

}  // namespace Kestrow
