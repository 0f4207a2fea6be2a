/*
 * Declares the component that turns key bindings and optional gamepad hooks into plain values for
 * other code to read. The hooks are function objects filled from outside, so the class needs no
 * knowledge of pad buttons or sticks. The movement and press getters poll nothing: they return
 * what the last Update stored, and a press flag stays up until the next Update rewrites it.
 */
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/input/Key.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

using engine::Key;
using engine::Vec2;

// One player's keyboard (and optional gamepad) read once per frame into direction vectors
// and flags that are true only in the frame of the key-down.
class PlayerControls : public engine::Component {
public:
    using MoveAction = std::function<Vec2()>;
    using PressAction = std::function<bool()>;

    // Runs before the player character, which reads these values in its own update.
    static constexpr int kExecutionOrder = -200;

    // Get looks components up by this number, and GetFirst returns the one where it is lowest.
    int player_id = 0;

    Key action_key = Key::Space;
    Key attack_key = Key::LeftShift;
    Key jump_key = Key::LeftControl;
    Key cam_rotate_left = Key::Q;
    Key cam_rotate_right = Key::E;
    Key craft_key = Key::C;
    // Shares its default with menu_accept, as ui_cancel does with menu_cancel, so one key press
    // raises both flags and the reader picks the one that fits its context.
    Key ui_select = Key::Return;
    Key ui_use = Key::RightShift;
    Key ui_cancel = Key::Backspace;
    Key menu_accept = Key::Return;
    Key menu_cancel = Key::Backspace;
    Key menu_pause = Key::Escape;

    // The hooks are polled only when this and gamepad_linked are both true. On its own it already
    // makes the arrow keys steer free look.
    bool gamepad_controls = false;
    bool gamepad_linked = false;  // every hook below is set and polled
    // Of the camera hook's vector only x is used.
    MoveAction gamepad_move, gamepad_freelook, gamepad_menu, gamepad_dpad, gamepad_camera;
    PressAction gamepad_pause, gamepad_action, gamepad_attack, gamepad_jump, gamepad_craft, gamepad_use,
        gamepad_accept, gamepad_cancel;
    // Called after the other hooks have been read, and may be left empty.
    std::function<void()> gamepad_update;

    // After Update, move and freelook are at most 1 long; the other two are not limited.
    Vec2 move{0}, freelook{0}, menu_move{0}, ui_move{0};
    // Pulse latches, which carry over from frame to frame and so must not be cleared with the
    // values above.
    bool menu_moved = false, ui_moved = false;
    // Keys give -1, 0 or 1 and the pad's value is added without a clamp.
    float rotate_cam = 0;
    bool press_action = false, press_attack = false, press_jump = false, press_craft = false;
    bool press_accept = false, press_cancel = false, press_pause = false;
    bool press_ui_select = false, press_ui_use = false, press_ui_cancel = false;

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static PlayerControls* Get(int player_id);
    static PlayerControls* GetFirst();
    static engine::Registry<PlayerControls>::Walk GetAll();
    static bool IsAnyGamePad();
    static bool IsAnyPressPause();

    Vec2 GetMove() const { return move; }
    Vec2 GetFreelook() const { return freelook; }
    Vec2 GetUIMove() const { return ui_move; }
    Vec2 GetMenuMove() const { return menu_move; }
    bool IsMoving() const;
    float GetRotateCam() const { return rotate_cam; }

    bool IsPressAction() const { return press_action; }
    bool IsPressAttack() const { return press_attack; }
    bool IsPressJump() const { return press_jump; }
    bool IsPressCraft() const { return press_craft; }
    bool IsPressMenuAccept() const { return press_accept; }
    bool IsPressMenuCancel() const { return press_cancel; }
    bool IsPressPause() const { return press_pause; }
    bool IsPressUISelect() const { return press_ui_select; }
    bool IsPressUIUse() const { return press_ui_use; }
    bool IsPressUICancel() const { return press_ui_cancel; }

    bool IsUIPressAny() const;
    // A diagonal such as (1, 1) answers both right and up. A push on the keys shows for one frame,
    // but a pad value is added without pulsing and keeps these true while it is held.
    bool IsUIPressLeft() const { return ui_move.x < -0.5f; }
    bool IsUIPressRight() const { return ui_move.x > 0.5f; }
    bool IsUIPressUp() const { return ui_move.y > 0.5f; }
    bool IsUIPressDown() const { return ui_move.y < -0.5f; }
    bool IsMenuPressLeft() const { return menu_move.x < -0.5f; }
    bool IsMenuPressRight() const { return menu_move.x > 0.5f; }
    bool IsMenuPressUp() const { return menu_move.y > 0.5f; }
    bool IsMenuPressDown() const { return menu_move.y < -0.5f; }

    static bool IsPressedByName(std::string_view name);
    bool IsGamePad() const { return gamepad_controls; }

private:
    engine::Registry<PlayerControls>::Membership registered_;
    static void Refirst();
};

}  // namespace Kestrow
