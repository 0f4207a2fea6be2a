#pragma once
#include <string>

#include "kestrow/world/AAction.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/SAction.h"

namespace Kestrow {

class GroupData;

// The actions that hurt, cut, harvest, water and mend world objects. Registered by type name
// with the action library; their records live in content/data/actions/combat.json.

class ActionAttack : public SAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    using SAction::DoAction;
};

class ActionDestroy : public AAction {
public:
    std::string animation;
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    using AAction::CanDoAction;
    using AAction::DoAction;
};

class ActionCutPlant : public AAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    using AAction::CanDoAction;
    using AAction::DoAction;
};

class ActionHarvest : public AAction {
public:
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    using AAction::CanDoAction;
    using AAction::DoAction;
};

class ActionWaterPlant : public AAction {
public:
    std::string required_item;  // group id, resolved against the catalog loaded at use
    const GroupData* RequiredGroup() const;
    void DoAction(PlayerCharacter* character, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, Selectable* select) const override;
    using AAction::CanDoAction;
    using AAction::DoAction;
};

// A repair kit used on a worn item, or on an allied construction.
class ActionRepair : public MAction {
public:
    float duration = 0.5f;
    void DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const override;
    void DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const override;
    bool CanDoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const override;
    using MAction::CanDoAction;
    using MAction::DoAction;
};

}  // namespace Kestrow
