/*
 * Answers the controls' questions from an installed hook when there is one, and that answer is
 * final even if false or null; otherwise a missing interface means not blocked and a missing
 * player gives null.
 */
#include "kestrow/controls/ControlsHooks.h"

#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {

bool ControlsHooks::IsMobile() { return is_mobile ? is_mobile() : TheGame::IsMobile(); }

bool ControlsHooks::IsBlockingPanelOpened() {
    if (is_blocking_panel_opened) return is_blocking_panel_opened();
    TheUI* ui = TheUI::Get();
    return ui && ui->IsBlockingPanelOpened();
}

engine::Object* ControlsHooks::FirstPlayer() {
    if (first_player) return first_player();
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    return p ? p->object() : nullptr;
}

}  // namespace Kestrow
