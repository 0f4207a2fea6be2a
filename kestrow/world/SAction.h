#pragma once
#include <string>

#include "kestrow/data/DataAsset.h"
#include "kestrow/data/DisplayLanguage.h"

namespace Kestrow {

class ItemSlot;
class PlayerCharacter;
class Selectable;

// What the player can do with a world object or an item in a slot. Actions are shared catalog
// assets: one instance serves every item and object listing it, so an action keeps no state
// between calls, only its designer fields.
class SAction : public DataAsset {
public:
    std::string title;
    std::string titlech;

    // Slot order matters to subclasses: these four come first in every action.
    virtual void DoAction(PlayerCharacter* character, Selectable* select) const;
    virtual void DoAction(PlayerCharacter* character, ItemSlot* slot) const;
    virtual bool CanDoAction(PlayerCharacter* character, Selectable* select) const;
    virtual bool CanDoAction(PlayerCharacter* character, ItemSlot* slot) const;

    const std::string& GetTitle() const { return DisplayLanguage::Pick(title, titlech); }

    // Type tests; false for null.
    static bool IsAuto(const SAction* action);
    static bool IsMerge(const SAction* action);
    bool IsAuto() const { return IsAuto(this); }
    bool IsMerge() const { return IsMerge(this); }
};

}  // namespace Kestrow
