/*
 * Connects a physical pad to the game by filling the gamepad hooks of a PlayerControls with
 * functions that read the pad when called. Update polls the connection: a pad without bound
 * controls leads to Bind, a lost pad to Release. bound_ remembers whose hooks were filled and
 * mode_set_ whether binding also switched gamepad mode on, so Release undoes no more than was done
 * here.
 */
#include "kestrow/controls/PlayerControlsGamepad.h"

#include "engine/input/Input.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/game/TheGame.h"

namespace Kestrow {

using engine::Input;
using engine::PadAxis;
using engine::PadButton;

namespace {
// Opposite directions cancel to 0, and a diagonal gives (1, 1), which is not normalised.
Vec2 Dpad() {
    Vec2 d(0);
    if (Input::GetPadButton(PadButton::DpadLeft)) d.x -= 1;
    if (Input::GetPadButton(PadButton::DpadRight)) d.x += 1;
    if (Input::GetPadButton(PadButton::DpadUp)) d.y += 1;
    if (Input::GetPadButton(PadButton::DpadDown)) d.y -= 1;
    return d;
}
// The hook keeps just the pointer, so the action name must outlive it; the string literals passed
// in Bind do.
PlayerControls::PressAction Pressed(const char* action) {
    return [action] { return KeyBindings::PadDown(action); };
}
Vec2 Stick(bool right) { return KeyBindings::ApplyDeadZone(Input::PadStick(right)); }
}  // namespace

void PlayerControlsGamepad::Reflect(engine::TypeBuilder& t) {
    t.Field("player_id", &PlayerControlsGamepad::player_id);
}

void PlayerControlsGamepad::Bind(PlayerControls& c) {
    c.gamepad_move = [] { return Stick(false); };
    c.gamepad_freelook = [] { return Stick(true); };
    c.gamepad_menu = [] { return Stick(false); };
    c.gamepad_dpad = Dpad;
    // Triggers turn the camera: right trigger clockwise.
    c.gamepad_camera = [] {
        return Vec2(Input::GetPadAxis(PadAxis::TriggerRight) - Input::GetPadAxis(PadAxis::TriggerLeft), 0);
    };
    c.gamepad_pause = Pressed("pause");
    c.gamepad_action = Pressed("act");
    c.gamepad_attack = Pressed("attack");
    c.gamepad_jump = Pressed("jump");
    c.gamepad_craft = Pressed("craft");
    c.gamepad_use = Pressed("use");
    c.gamepad_accept = Pressed("select");
    c.gamepad_cancel = Pressed("cancel");
    c.gamepad_update = nullptr;
    c.gamepad_linked = true;
}

void PlayerControlsGamepad::Unbind(PlayerControls& c) {
    c.gamepad_linked = false;
    c.gamepad_move = c.gamepad_freelook = c.gamepad_menu = c.gamepad_dpad = c.gamepad_camera = nullptr;
    c.gamepad_pause = c.gamepad_action = c.gamepad_attack = c.gamepad_jump = nullptr;
    c.gamepad_craft = c.gamepad_use = c.gamepad_accept = c.gamepad_cancel = nullptr;
    c.gamepad_update = nullptr;
}

void PlayerControlsGamepad::Update() {
    bool connected = Input::GamepadConnected();
    // While no controls match, bound_ stays empty and the lookup repeats next frame, so controls
    // created after the pad was connected are still found.
    if (connected && !bound_) {
        // One controller: it drives the first player.
        if (PlayerControls* c = PlayerControls::Get(player_id); c && c == PlayerControls::GetFirst()) {
            Bind(*c);
            bound_ = c;
            // On a desktop, plugging a controller in is choosing it. A touch screen keeps its mode
            // (free look, taps as attacks) until the player picks the gamepad.
            mode_set_ = !TheGame::IsMobile() && !c->gamepad_controls;
            if (mode_set_) c->gamepad_controls = true;
        }
    } else if (!connected && bound_) {
        Release(*bound_);
    }
}

void PlayerControlsGamepad::Release(PlayerControls& c) {
    Unbind(c);
    // A player already in gamepad mode when the pad was bound stays in it after unplugging.
    if (mode_set_) c.gamepad_controls = false;
    mode_set_ = false;
    bound_.reset();
}

void PlayerControlsGamepad::OnDestroy() {
    // Controls already destroyed are left untouched; the reset below then drops the reference.
    if (PlayerControls* c = bound_.get(); c && !c->IsDestroyed()) Release(*c);
    bound_.reset();
}

KESTROW_REGISTER_COMPONENT(PlayerControlsGamepad);

}  // namespace Kestrow
