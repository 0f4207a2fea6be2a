/*
 * Supplies neutral defaults, permitting the action and doing nothing, so a derived action
 * overrides only the forms it supports.
 */
#include "kestrow/world/AAction.h"

namespace Kestrow {

void AAction::DoAction(PlayerCharacter*, Selectable*) const {}
void AAction::DoAction(PlayerCharacter*, ItemSlot*) const {}
bool AAction::CanDoAction(PlayerCharacter*, Selectable*) const { return true; }
bool AAction::CanDoAction(PlayerCharacter*, ItemSlot*) const { return true; }
void AAction::DoSelectAction(PlayerCharacter*, ItemSlot*) const {}

}  // namespace Kestrow
