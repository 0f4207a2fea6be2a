#pragma once
// The plain actions an item offers in its own menu. Each is a shared catalog asset: no state
// beyond its designer fields.
#include <string>
#include <vector>

#include "kestrow/world/SAction.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

// Drops the whole stack at the player's feet (or builds it when it has no world form).
class ActionDrop : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Eats one unit of a consumable.
class ActionEat : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Equips an item, or takes it off when the slot shows the equipment itself.
class ActionEquip : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Splits a stack in two, the smaller half going to an empty slot.
class ActionSplit : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Opens a bag, chest or parcel item: it is used up and its contents are gained.
class ActionOpen : public SAction {
public:
    std::vector<ActionLootEntry> items;

    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Learns recipes from a book or scroll.
class ActionLearn : public SAction {
public:
    std::string learn_audio;
    bool destroy_on_learn = true;
    std::vector<CatalogId<CraftData>> learn_list;

    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Shows the item's title and description on the text reading panel.
class ActionRead : public SAction {
public:
    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

// Shows the item's title and a picture (a map, a drawing) on the picture reading panel.
class ActionReadImage : public SAction {
public:
    std::string image;

    void DoAction(PlayerCharacter* character, ItemSlot* slot) const override;
    using SAction::CanDoAction;
    using SAction::DoAction;
};

}  // namespace Kestrow
