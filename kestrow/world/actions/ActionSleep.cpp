/*
 * Starts a character's sleep at a world object, provided that object has a Construction component;
 * otherwise nothing happens. The action itself only holds the rates and the clock factor, and the
 * character carries out the sleep.
 */
#include "kestrow/world/actions/ActionSleep.h"

#include "engine/scene/Object.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionFields.h"

namespace Kestrow {

void ActionSleep::DoAction(PlayerCharacter* character, Selectable* select) const {
    // The action passes itself along rather than copying its rates, so it has to stay alive for as
    // long as the character may read them.
    if (character && select && select->GetComponent<Construction>()) character->Sleep(this, sleep_speed_mult);
}

namespace {
// Ties the field names to the members when the constant is initialised; a rate left out of this
// list could not be set by name.
const bool kActionSleepRegistered = [] {
    RegisterAction<ActionSleep>("ActionSleep",
                                ActionFields<ActionSleep>()
                                    .Float("sleep_hp_hour", &ActionSleep::sleep_hp_hour)
                                    .Float("sleep_hunger_hour", &ActionSleep::sleep_hunger_hour)
                                    .Float("sleep_thirst_hour", &ActionSleep::sleep_thirst_hour)
                                    .Float("sleep_hapiness_hour", &ActionSleep::sleep_hapiness_hour)
                                    .Float("sleep_energy_hour", &ActionSleep::sleep_energy_hour)
                                    .Float("sleep_speed_mult", &ActionSleep::sleep_speed_mult));
    return true;
}();
}  // namespace

}  // namespace Kestrow
