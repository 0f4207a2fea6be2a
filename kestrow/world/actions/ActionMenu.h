#pragma once
// What the two action menus offer and how a choice in them is run, kept apart from their
// panels so that the panels and the automation console run the very same rules.
#include <vector>

#include "engine/core/Math.h"

namespace Kestrow {

class ItemSlot;
class PlayerCharacter;
class SAction;
class Selectable;

namespace ActionMenu {

// How far from the point of use the world menu stays open, in use ranges.
constexpr float kStayOpenRange = 1.2f;

// The actions a menu lists, in their array order: every action that is not automatic and can
// be done now. Menus with fewer buttons show the first ones.
std::vector<const SAction*> ObjectActions(PlayerCharacter* character, Selectable* select);
std::vector<const SAction*> SlotActions(PlayerCharacter* character, ItemSlot* slot);

// A click on a world-menu button: the character turns toward the point of use, and the action
// runs only when it can still be done. False when it did not run.
bool RunObjectAction(PlayerCharacter* character, Selectable* select, const SAction* action,
                     engine::Vec3 interact_pos);
// A click on an item-menu button: the selection is cancelled first, then the action runs when
// it can still be done.
bool RunSlotAction(PlayerCharacter* character, ItemSlot* slot, const SAction* action);

// Whether the world menu of that object would still be open for the character.
bool IsNearEnough(PlayerCharacter* character, Selectable* select, engine::Vec3 interact_pos);

}  // namespace ActionMenu
}  // namespace Kestrow
