#pragma once
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class PlayerControls;
class UISlot;
class UISlotPanel;

// Moves one player's key focus over the slot panels and hands the select, use and cancel
// presses to the slot under it. A gamepad drives it in gamepad mode; the keyboard's arrows,
// Return and Escape drive it too unless `keyboard` is off. Touch input never reaches it.
class KeyControlsUI : public engine::Component {
public:
    static constexpr int kExecutionOrder = -150;  // after the controls poll, before the panels

    int player_id = 0;
    engine::Ref<UISlotPanel> default_top, default_down, default_left, default_right;
    bool keyboard = true;

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static KeyControlsUI* Get(int player_id);
    static engine::Registry<KeyControlsUI>::Walk GetAll();
    // Some player steers the interface by keys or pad now (not by pointer or touch).
    static bool IsAnyKeyNavigation();

    void Navigate(engine::Vec2 dir);
    void Navigate(UISlotPanel* panel, engine::Vec2 dir);
    void NavigateTo(UISlot* slot, engine::Vec2 dir);
    void NavigateAuto(UISlotPanel* panel, engine::Vec2 dir);
    void StopNavigate();
    void OnPressSelect();
    void OnPressUse();
    void OnPressCancel();
    void OnPressAttack();

    UISlotPanel* GetFocusedPanel() const;
    UISlot* GetSelectedSlot() const;
    int GetSelectedIndex() const;
    bool IsActionSelector() const;
    bool IsPanelFocus() const;
    bool IsPanelFocusItem() const;
    bool IsGamePad() const;
    // Keys or pad drive this player's interface now.
    bool IsKeyNavigation() const;

    static bool IsLeft(engine::Vec2 dir) { return dir.x < -0.1f; }
    static bool IsRight(engine::Vec2 dir) { return dir.x > 0.1f; }
    static bool IsUp(engine::Vec2 dir) { return dir.y > 0.1f; }
    static bool IsDown(engine::Vec2 dir) { return dir.y < -0.1f; }

    // The per-frame step (what Update runs).
    void Step();

private:
    PlayerControls* Controls() const;
    void FollowActionMenu();

    engine::Registry<KeyControlsUI>::Membership registered_;
    bool keys_used_ = false;  // a navigation key went down since the pointer last moved
    float last_pointer_time_ = 0;
    int depth_ = 0;  // guards the hidden-slot recursion of NavigateAuto
};

}  // namespace Kestrow
