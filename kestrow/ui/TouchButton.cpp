/*
 * Turns a press on a touch button, named by a string, into an action of the first player
 * character. Press is registered under its name with the UI method table, and an unknown string
 * does nothing but log a warning.
 */
#include "kestrow/ui/TouchButton.h"

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterJump.h"

namespace Kestrow {
namespace {
const bool kTouchButtonMethods = [] {
    engine::UiMethods::Add<TouchButton>("TouchButton", "Press", &TouchButton::Press);
    return true;
}();
KESTROW_REGISTER_COMPONENT(TouchButton);
}  // namespace

// There are no fields to reflect; the cast merely uses the constant whose initialiser registers
// Press.
void TouchButton::Reflect(engine::TypeBuilder&) { (void)kTouchButtonMethods; }

void TouchButton::Press(const std::string& what) {
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    // Such a press is dropped, not queued for later.
    if (!player || player->IsDead() || player->IsBusy() || TheGame::IsGamePaused()) return;
    if (what == "act") {
        PlayerCharacterCraft* craft = player->Crafting();
        // A building that can be placed takes precedence over interacting with something nearby.
        if (craft && craft->CanBuild())
            craft->StartCraftBuilding();
        else
            player->InteractWithNearest();
    } else if (what == "attack") {
        if (PlayerCharacterCombat* combat = player->Combat(); combat && combat->CanAttack()) player->Attack();
    } else if (what == "jump") {
        if (PlayerCharacterJump* jump = player->Jumping()) jump->Jump();
    } else {
        engine::Log::Warning("A touch button asks for \"" + what + "\", which is not act, attack or jump");
    }
}

}  // namespace Kestrow
