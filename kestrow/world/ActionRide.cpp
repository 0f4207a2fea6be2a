/*
 * Registers the riding action and passes the selected object's AnimalRide to the player's riding
 * component once CanDoAction has accepted both.
 */
#include "kestrow/world/ActionRide.h"

#include <memory>

#include "engine/scene/Object.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterRide.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/AnimalRide.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
const bool kActionRideRegistered = [] {
    ActionLibrary::RegisterType("ActionRide", [] { return std::make_unique<ActionRide>(); });
    return true;
}();
}  // namespace

bool ActionRide::CanDoAction(PlayerCharacter* character, Selectable* select) const {
    (void)kActionRideRegistered;
    AnimalRide* mount = select ? select->GetComponent<AnimalRide>() : nullptr;
    // Whether the mount already has a rider isn't asked here; AnimalRide::SetRider ignores a
    // second one.
    if (!character || !mount || mount->IsDead()) return false;
    return character->Riding() != nullptr;
}

void ActionRide::DoAction(PlayerCharacter* character, Selectable* select) const {
    if (!CanDoAction(character, select)) return;
    // The check above has established the player, his riding component and the mount, so none is
    // tested again.
    character->Riding()->RideAnimal(select->GetComponent<AnimalRide>());
}

}  // namespace Kestrow
