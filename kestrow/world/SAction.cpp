/*
 * Supplies the defaults of an action, which does nothing and is allowed until a subclass overrides
 * it, and tells automatic and merge actions, subclasses included, by their runtime type.
 */
#include "kestrow/world/SAction.h"

#include "kestrow/world/AAction.h"
#include "kestrow/world/MAction.h"

namespace Kestrow {

void SAction::DoAction(PlayerCharacter*, Selectable*) const {}
void SAction::DoAction(PlayerCharacter*, ItemSlot*) const {}
bool SAction::CanDoAction(PlayerCharacter*, Selectable*) const { return true; }
bool SAction::CanDoAction(PlayerCharacter*, ItemSlot*) const { return true; }

bool SAction::IsAuto(const SAction* action) { return dynamic_cast<const AAction*>(action) != nullptr; }
bool SAction::IsMerge(const SAction* action) { return dynamic_cast<const MAction*>(action) != nullptr; }

}  // namespace Kestrow
