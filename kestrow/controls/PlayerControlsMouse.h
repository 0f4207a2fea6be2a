#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Selectable;

using engine::Vec2;
using engine::Vec3;

// The scene's pointer (the mouse, or the first finger): clicks, holds, long clicks and
// releases on the world, the selectables and the ground under the pointer, and pinch and
// twist from two fingers. World events are raised from this component's own update, after
// the interface hit test of the same frame, so a press on the interface never reaches the
// world.
class PlayerControlsMouse : public engine::Component {
public:
    static constexpr int kExecutionOrder = -190;
    static constexpr float kLongClickTime = 0.5f;
    static constexpr float kHoldTime = 0.2f;
    static constexpr float kLongClickSlop = 5;  // pixels the pointer may stray before a long click

    engine::LayerMask selectable_layer = engine::kAllLayers;
    engine::LayerMask floor_layer = 1u << 9;

    engine::Event<Vec3> onClick, onRightClick, onLongClick, onHold, onRelease, onClickFloor;
    engine::Event<Selectable*, Vec3> onClickObject;

    float mouse_scroll = 0;
    Vec2 mouse_delta{0};
    bool mouse_hold_left = false, mouse_hold_right = false;
    float using_timer = 1;
    float hold_timer = 0, hold_total_timer = 0;
    bool is_holding = false;
    bool has_mouse = false;
    bool can_long_click = false;
    Vec3 hold_start{0};
    Vec3 last_pos{0};
    Vec3 floor_pos{0};
    float zoom_value = 0, rotate_value = 0;
    bool is_zoom_mode = false;
    Vec3 prev_touch1{0}, prev_touch2{0};

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    static PlayerControlsMouse* Get();

    Vec3 GetPointingPos() const { return floor_pos; }
    // Selectables under the pointer since the last ray cast, dead ones already left out.
    std::vector<Selectable*> GetRaycastList() const;
    bool IsInRaycast(const Selectable* selectable) const;
    // The one nearest to pos among those under the pointer, or null.
    Selectable* GetNearestRaycastList(const Vec3& pos) const;

    bool IsMouseOverUI() const;
    bool IsMouseInsideCamera() const;
    bool IsInGameplay() const { return !IsMouseOverUI() && IsMouseInsideCamera(); }

    bool HasMouse() const { return has_mouse; }
    bool IsUsingMouse() const { return using_timer <= 1; }
    bool IsMovingMouse(float offset) const { return using_timer <= offset; }
    float GetTimeSinceLastMouseMove() const { return using_timer; }

    bool IsMouseHold() const { return mouse_hold_left; }
    bool IsMouseHoldRight() const { return mouse_hold_right; }
    bool IsMouseHoldUI() const;
    float GetMouseHoldDuration() const { return hold_total_timer; }

    float GetMouseScroll() const { return mouse_scroll; }
    Vec2 GetMouseDelta() const { return mouse_delta; }
    float GetTouchZoom() const { return zoom_value; }
    float GetTouchRotate() const { return rotate_value; }
    bool IsDoubleTouch() const;

    Vec2 GetMousePosition() const;
    Vec2 GetClampMousePos() const;
    Vec2 GetCursorPosition() const;
    Vec2 GetScreenPos() const;
    engine::Ray GetMouseCameraRay() const;
    Vec3 GetMouseWorldPosition() const;

    // The two ray casts, public for the rare caller that needs them fresh.
    void RaycastHover();
    void RaycastFloor();

private:
    void ClickHandling();
    // Release, right click, long click and hold: the same checks, one event each.
    void RaiseAtFloor(engine::Event<Vec3>& e);
    void UpdateTouch();

    std::vector<engine::Ref<Selectable>> raycast_list_;
};

}  // namespace Kestrow
