/*
 * Turns each frame's mouse or touch state into world events, hover marks on selectables, and
 * polled values such as scroll, hold time, pinch and twist. Update casts rays from the cursor to
 * refresh the hover list and the floor point, then raises events that carry that point, so the
 * casts have to come first. In mobile mode the casts wait until an event is about to be raised.
 * Get returns the component that woke last.
 */
#include "kestrow/controls/PlayerControlsMouse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiSystem.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/ui/TheUI.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

using engine::Input;
using engine::Object;
namespace math = engine::math;

namespace {
engine::Ref<PlayerControlsMouse>& PlayerControlsMouseInstance() {
    static engine::Ref<PlayerControlsMouse> i;
    return i;
}
Vec3 Pointer3() { return Vec3(Input::MousePosition(), 0); }
float Len2D(Vec3 a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// Counter-clockwise positive, in degrees.
float SignedAngle2D(Vec2 from, Vec2 to) {
    // From (1, 0) to (0, 1) the cross product is 1 and the dot product 0, which gives +90; the
    // other way round gives -90.
    float cross = from.x * to.y - from.y * to.x;
    float dot = from.x * to.x + from.y * to.y;
    // Both are zero when either vector has no length, as with two fingers on one spot, and there
    // is no angle to measure.
    if (cross == 0 && dot == 0) return 0;
    return std::atan2(cross, dot) / engine::kDeg2Rad;
}
bool BlockingPanelOpened() {
    TheUI* ui = TheUI::Get();
    return ui && ui->IsBlockingPanelOpened();
}
}  // namespace

void PlayerControlsMouse::Reflect(engine::TypeBuilder& t) {
    t.Field("selectable_layer", &PlayerControlsMouse::selectable_layer)
        .Field("floor_layer", &PlayerControlsMouse::floor_layer);
}

void PlayerControlsMouse::Awake() {
    PlayerControlsMouseInstance() = this;
    // Starting from the real pointer position keeps the first Update from taking the distance to
    // zero as a mouse move.
    last_pos = Pointer3();
}

void PlayerControlsMouse::OnDestroy() {
    // A newer component may have taken the slot, and it must stay registered.
    if (PlayerControlsMouseInstance().get() != this) return;
    PlayerControlsMouseInstance().reset();
}

PlayerControlsMouse* PlayerControlsMouse::Get() { return PlayerControlsMouseInstance().get(); }

void PlayerControlsMouse::Update() {
    const bool mobile = TheGame::IsMobile();
    const float dt = engine::Time::DeltaTime();
    const Vec3 pointer = Pointer3();

    // Touch has no hover: the casts then run at press, release and hold time only.
    if (!mobile) {
        RaycastHover();
        RaycastFloor();
    }

    // Only a press that starts in the view and off the interface begins a hold. A drag that began
    // on the interface can still turn mouse_hold_left on once it leaves it, but is_holding stays
    // false.
    if (Input::GetMouseButtonDown(0) && !IsMouseOverUI() && IsMouseInsideCamera()) {
        hold_start = pointer;
        is_holding = true;
        can_long_click = true;
        hold_timer = hold_total_timer = 0;
        ClickHandling();
    }
    // Raised for each release off the interface, even if the press began on it or the pointer is
    // now outside the view.
    if (Input::GetMouseButtonUp(0)) RaiseAtFloor(onRelease);
    if (Input::GetMouseButtonDown(1) && IsInGameplay()) RaiseAtFloor(onRightClick);

    mouse_scroll = Input::MouseWheel();
    mouse_delta = Vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"));

    if (Len2D(pointer - last_pos) > 0.01f) {
        using_timer = 0;
        last_pos = pointer;
    }

    const bool in_gameplay = IsInGameplay();
    mouse_hold_left = Input::GetMouseButton(0) && in_gameplay;
    mouse_hold_right = Input::GetMouseButton(1) && in_gameplay;
    if (mouse_hold_left || mouse_hold_right) using_timer = 0;
    // The time is added after the resets, so while the pointer moves the timer reads one frame's
    // duration and not 0.
    using_timer += dt;
    if (using_timer <= 1) has_mouse = true;

    // Once false, this and the long-click flag stay false until the next press, even if the
    // pointer comes back.
    is_holding = is_holding && mouse_hold_left;
    can_long_click = can_long_click && mouse_hold_left && Len2D(pointer - hold_start) < kLongClickSlop;

    if (is_holding) {
        hold_timer += dt;
        hold_total_timer += dt;
        // A still press raises the long click just after 0.5 seconds and restarts hold_timer, so
        // onHold begins about 0.7 seconds after the press. If the pointer strays early, there is
        // no long click and onHold begins just after 0.2 seconds. From then on it is raised every
        // frame, because the timer is not reset again.
        if (can_long_click && hold_timer > kLongClickTime) {
            can_long_click = false;
            hold_timer = 0;
            RaiseAtFloor(onLongClick);
        } else if (!can_long_click && hold_timer > kHoldTime) {
            RaiseAtFloor(onHold);
        }
    }

    if (mobile) UpdateTouch();
}

void PlayerControlsMouse::UpdateTouch() {
    // Zoom and twist are changes for one frame, so they fall back to zero unless two fingers are
    // measured below.
    zoom_value = rotate_value = 0;
    if (Input::TouchCount() != 2) {
        is_zoom_mode = false;
        return;
    }
    Vec3 p1(Input::GetTouch(0).position, 0), p2(Input::GetTouch(1).position, 0);
    // The first frame with two fingers only records their positions; without that, the difference
    // would be taken from an old gesture.
    if (is_zoom_mode) {
        float h = Input::ScreenSize().y;
        // The change in finger distance as a share of the screen height: from 300 to 354 pixels on
        // a height of 1080 gives 0.05.
        if (h > 0) zoom_value = (Len2D(p1 - p2) - Len2D(prev_touch1 - prev_touch2)) / h;
        // The turn of one frame is capped, so a jump of 120 degrees counts as 45.
        rotate_value = math::Clamp(SignedAngle2D(Vec2(prev_touch2 - prev_touch1), Vec2(p2 - p1)), -45, 45);
    }
    prev_touch1 = p1;
    prev_touch2 = p2;
    is_zoom_mode = true;
}

void PlayerControlsMouse::RaycastHover() {
    // The old marks are cleared before the early returns, so opening a panel or starting to build
    // leaves nothing highlighted.
    for (auto& r : raycast_list_)
        if (Selectable* s = r.get()) s->SetHover(false);
    raycast_list_.clear();
    if (BlockingPanelOpened() || PlayerCharacterCraft::IsFirstPlayerBuilding()) return;
    const engine::Camera* cam = TheCamera::GetCamera();
    if (!cam) return;
    engine::Ray ray = cam->ScreenPointToRay(GetCursorPosition());
    // Triggers count: the lake's drinking surface is a trigger the player taps.
    auto hits = engine::Physics::RaycastAll(ray.origin, ray.direction, 99, selectable_layer,
                                            engine::QueryTriggers::Collide);
    for (auto& h : hits) {
        Object* o = h.GetObject();
        Selectable* s = o ? o->GetComponentInParent<Selectable>() : nullptr;
        // Several colliders can belong to one selectable, so this keeps each of them in the list
        // once.
        if (!s || IsInRaycast(s)) continue;
        raycast_list_.emplace_back(s);
        s->SetHover(true);
    }
}

void PlayerControlsMouse::RaycastFloor() {
    const engine::Camera* cam = TheCamera::GetCamera();
    // Each early return here leaves floor_pos at its last value.
    if (!cam) return;
    engine::Ray ray = cam->ScreenPointToRay(GetCursorPosition());
    float dist = 0;
    if (auto hit = engine::Physics::Raycast(ray.origin, ray.direction, 100, floor_layer,
                                            engine::QueryTriggers::Ignore)) {
        dist = hit->distance;
    } else {
        // The plane at height 0 stands in for ground the floor layer does not cover.
        if (std::abs(ray.direction.y) < 1e-6f) return;
        // Solves for height 0 along the ray: from a height of 10 with a direction y of -0.5, the
        // distance is 20.
        float enter = -ray.origin.y / ray.direction.y;
        // A negative result means the plane lies behind the ray, as when looking up from above the
        // ground. Written this way, the test rejects NaN too.
        if (!(enter > 0)) return;
        dist = enter;
    }
    floor_pos = ray.GetPoint(dist);
}

void PlayerControlsMouse::ClickHandling() {
    if (IsMouseOverUI()) return;
    if (TheGame::IsMobile()) {
        RaycastHover();
        RaycastFloor();
    }
    Selectable* nearest = nullptr;
    // Also a limit: a selectable 99 or more from the floor point is not chosen, and the click goes
    // to the floor.
    float best = 99;
    for (auto& r : raycast_list_) {
        Selectable* s = r.get();
        if (!s || s->IsDestroyed() || !s->CanBeClicked()) continue;
        // Measured from the ground point under the cursor and not along the ray, so of two
        // overlapping objects the one standing closest to that point wins.
        float d = math::Distance(s->GetPosition(), floor_pos);
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    if (nearest) {
        engine::Ref<Selectable> keep(nearest);
        // The general event comes before the specific one in both branches, here with the object's
        // position in place of the floor point.
        onClick(nearest->GetPosition());
        // A click subscriber may have destroyed it; it stays until the frame ends.
        if (keep) onClickObject(nearest, floor_pos);
    } else {
        onClick(floor_pos);
        onClickFloor(floor_pos);
    }
}

void PlayerControlsMouse::RaiseAtFloor(engine::Event<Vec3>& e) {
    if (IsMouseOverUI()) return;
    if (TheGame::IsMobile()) {
        RaycastHover();
        RaycastFloor();
    }
    e(floor_pos);
}

std::vector<Selectable*> PlayerControlsMouse::GetRaycastList() const {
    std::vector<Selectable*> out;
    for (auto& r : raycast_list_)
        if (Selectable* s = r.get(); s && !s->IsDestroyed()) out.push_back(s);
    return out;
}

bool PlayerControlsMouse::IsInRaycast(const Selectable* s) const {
    return s &&
           std::ranges::any_of(raycast_list_, [s](const engine::Ref<Selectable>& r) { return r.get() == s; });
}

Selectable* PlayerControlsMouse::GetNearestRaycastList(const Vec3& pos) const {
    Selectable* nearest = nullptr;
    // As in ClickHandling, anything 99 or farther away is ignored, so the result can be null with
    // a filled list.
    float best = 99;
    for (Selectable* s : GetRaycastList()) {
        float d = math::Distance(s->GetPosition(), pos);
        if (d < best) {
            best = d;
            nearest = s;
        }
    }
    return nearest;
}

bool PlayerControlsMouse::IsMouseOverUI() const {
    return engine::UiSystem::Get().IsOverUi(Input::MousePosition());
}

bool PlayerControlsMouse::IsMouseInsideCamera() const {
    Vec2 p = Input::MousePosition();
    if (TheCamera* c = TheCamera::Get()) return c->IsInside(p);
    Vec2 s = Input::ScreenSize();
    return p.x >= 0 && p.y >= 0 && p.x <= s.x && p.y <= s.y;
}

// Reads the bare button, so unlike IsMouseHold it is also true over the interface or outside the
// view.
bool PlayerControlsMouse::IsMouseHoldUI() const { return Input::GetMouseButton(0); }
bool PlayerControlsMouse::IsDoubleTouch() const { return Input::TouchCount() > 1; }

Vec2 PlayerControlsMouse::GetMousePosition() const { return Input::MousePosition(); }

Vec2 PlayerControlsMouse::GetClampMousePos() const {
    Vec2 p = Input::MousePosition(), s = Input::ScreenSize();
    return Vec2(math::Clamp(p.x, 0, s.x), math::Clamp(p.y, 0, s.y));
}

Vec2 PlayerControlsMouse::GetCursorPosition() const {
    if (Input::CursorVisible()) return GetClampMousePos();
    // With the cursor hidden, the rays go through the middle of the screen, so hover and clicks
    // aim at the centre of the view.
    return Input::ScreenSize() * 0.5f;
}

Vec2 PlayerControlsMouse::GetScreenPos() const {
    Vec2 s = Input::ScreenSize();
    Vec2 p = Input::MousePosition();
    // A screen side of zero gives 0 instead of a division by zero. The result is not clamped, so a
    // pointer outside the window falls outside 0 to 1.
    return Vec2(s.x > 0 ? p.x / s.x : 0, s.y > 0 ? p.y / s.y : 0);
}

engine::Ray PlayerControlsMouse::GetMouseCameraRay() const {
    if (const engine::Camera* cam = TheCamera::GetCamera()) return cam->ScreenPointToRay(GetCursorPosition());
    return {};
}

Vec3 PlayerControlsMouse::GetMouseWorldPosition() const {
    Vec2 c = GetCursorPosition();
    // Uses a fixed depth of 10, not the ground; floor_pos holds the point on the ground.
    if (const engine::Camera* cam = TheCamera::GetCamera()) return cam->ScreenToWorldPoint(Vec3(c, 10));
    return Vec3(0);
}

KESTROW_REGISTER_COMPONENT(PlayerControlsMouse);

}  // namespace Kestrow
