/*
 * Hands the slot's inventory and index to the character's crafting part, which runs the build mode
 * from there.
 */
#include "kestrow/world/ActionBuild.h"

#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ActionLibrary.h"

namespace Kestrow {
namespace {
// Registers the type during static initialization, before any action file is read. With no field
// reader given, type-specific fields are rejected as unknown.
const bool kActionBuildRegistered = [] {
    ActionLibrary::RegisterType("ActionBuild", [] { return std::make_unique<ActionBuild>(); });
    return true;
}();
}  // namespace

bool ActionBuild::CanDoAction(PlayerCharacter*, ItemSlot* slot) const { return slot && slot->GetItem(); }

void ActionBuild::DoAction(PlayerCharacter* character, ItemSlot* slot) const {
    PlayerCharacterCraft* craft = character ? character->Crafting() : nullptr;
    if (craft && slot) craft->BuildItemBuildMode(slot->GetInventory(), slot->index);
}

}  // namespace Kestrow
