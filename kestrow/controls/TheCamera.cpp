/*
 * Drives the gameplay camera through two helper objects built in Awake: a pivot that follows the
 * target and turns, and its child, whose local offset carries the zoom. LateUpdate first turns
 * input into add_rotate, current_zoom and the lock state, then runs either the orbit or the
 * free-look update. Both move the pivot, place the child and copy the child's world pose to the
 * camera, in that order. Shake is added to the camera after the copy, so the helpers stay
 * unshaken.
 */
#include "kestrow/controls/TheCamera.h"

#include "kestrow/controls/KeyBindings.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/CameraComponent.h"
#include "engine/scene/Object.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {

using engine::Object;
using engine::Transform;
namespace math = engine::math;

namespace {
engine::Ref<TheCamera>& TheCameraInstance() {
    static engine::Ref<TheCamera> i;
    return i;
}
constexpr float kTheCameraPi = 3.14159265358979f;
// Removes the vertical part and restores unit length: a forward of (0, -0.6, 0.8) becomes (0, 0,
// 1).
Vec3 TheCameraFlat(Vec3 v) {
    v.y = 0;
    return math::Normalized(v);
}
bool UiBlocksCamera() {
    TheUI* ui = TheUI::Get();
    return ui && ui->IsBlockingPanelOpened();
}
}  // namespace

void TheCamera::Reflect(engine::TypeBuilder& t) {
    t.Field("move_enabled", &TheCamera::move_enabled)
        .Field("rotate_speed", &TheCamera::rotate_speed)
        .Field("zoom_speed", &TheCamera::zoom_speed)
        .Field("zoom_in_max", &TheCamera::zoom_in_max)
        .Field("zoom_out_max", &TheCamera::zoom_out_max)
        .Field("smooth_camera", &TheCamera::smooth_camera)
        .Field("smooth_speed", &TheCamera::smooth_speed)
        .Field("smooth_rotate_speed", &TheCamera::smooth_rotate_speed)
        .Field("rotate_speed_touch", &TheCamera::rotate_speed_touch)
        .Field("zoom_speed_touch", &TheCamera::zoom_speed_touch)
        .Field("freelook_mode", &TheCamera::freelook_mode)
        .Field("freelook_speed_x", &TheCamera::freelook_speed_x)
        .Field("freelook_speed_y", &TheCamera::freelook_speed_y)
        .Field("freelook_max_up", &TheCamera::freelook_max_up)
        .Field("freelook_max_down", &TheCamera::freelook_max_down)
        .Field("follow_target", &TheCamera::follow_target)
        .Field("follow_offset", &TheCamera::follow_offset)
        .Field("custom_offset", &TheCamera::custom_offset);
}

void TheCamera::Awake() {
    // The camera that woke last is the instance, which is why OnDestroy clears it only when it
    // still points at this one.
    TheCameraInstance() = this;
    cam_ = GetComponent<engine::CameraComponent>();
    if (!cam_) cam_ = GetObject()->AddComponent<engine::CameraComponent>();
    Transform& self = GetTransform();
    Object* pivot = Object::Create("CameraTarget");
    // Subtracting the offset keeps the camera where the scene put it: a camera at (0, 10, -10)
    // with the default offset puts the pivot at the origin.
    pivot->GetTransform().SetPosition(self.Position() - follow_offset);
    Object* pose = Object::Create("CameraTargetCam", &pivot->GetTransform());
    pose->GetTransform().SetLocalPosition(follow_offset);
    // Set once and not changed by the updates below, so the tilt authored in the scene is kept and
    // the pivot's turn comes on top of it.
    pose->GetTransform().SetLocalRotation(self.LocalRotation());
    target_ = pivot;
    cam_target_ = pose;
}

void TheCamera::Start() {
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
        right_click_sub_ = mouse->onRightClick.Add(this, [this](Vec3) { ToggleLock(); });
}

void TheCamera::OnDestroy() {
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get(); mouse && right_click_sub_)
        mouse->onRightClick.Remove(right_click_sub_);
    // The pivot was created without a parent, so it has to be destroyed explicitly.
    if (Object* o = target_.get()) Object::Destroy(o);
    if (TheCameraInstance().get() == this) TheCameraInstance().reset();
    // The cursor state belongs to the input system, not to this component, and would otherwise
    // stay locked and hidden after the camera is gone.
    if (is_locked) {
        engine::Input::SetCursorLocked(false);
        engine::Input::SetCursorVisible(true);
    }
}

TheCamera* TheCamera::Get() { return TheCameraInstance().get(); }

const engine::Camera* TheCamera::GetCamera() {
    // An existing TheCamera decides the answer alone: if its camera component is gone the result
    // is null, and the main camera is not tried.
    if (TheCamera* c = Get()) return c->GetCam();
    if (engine::CameraComponent* main = engine::CameraComponent::Main()) return &main->View();
    return nullptr;
}

const engine::Camera* TheCamera::GetCam() const {
    engine::CameraComponent* c = cam_.get();
    return c ? &c->View() : nullptr;
}

Transform* TheCamera::TargetTransform() const {
    Object* o = target_.get();
    return o ? &o->GetTransform() : nullptr;
}
Transform* TheCamera::CamTargetTransform() const {
    Object* o = cam_target_.get();
    return o ? &o->GetTransform() : nullptr;
}

void TheCamera::LateUpdate() {
    if (!follow_target) {
        // Picked up lazily: the player may be created after the camera.
        if (PlayerCharacter* p = PlayerCharacter::GetFirst()) follow_target = p->GetObject();
        return;
    }
    // This also holds the shake timer, so a shake started while movement is off plays once it is
    // on again.
    if (!move_enabled || !TargetTransform() || !CamTargetTransform()) return;

    UpdateControls();
    if (IsFreelook())
        UpdateFreeCamera();
    else
        UpdateCamera();

    if (is_locked && UiBlocksCamera()) ToggleLock();

    if (shake_timer > 0) {
        shake_timer -= engine::Time::DeltaTime();
        float t = shake_timer;
        // The timer itself is the phase: 4 swings a second on x and 3.5 on y, along world axes. At
        // the default intensity of 2 the reach is 0.04 units. The offsets don't add up over frames
        // because CopyPose has just rewritten the position.
        shake_vector =
            Vec3(std::cos(t * kTheCameraPi * 8) * 0.02f, std::sin(t * kTheCameraPi * 7) * 0.02f, 0);
        GetTransform().SetPosition(GetTransform().Position() + shake_vector * shake_intensity);
    }
}

void TheCamera::UpdateControls() {
    if (UiBlocksCamera()) return;
    PlayerControls* controls = PlayerControls::Get(0);
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    float rotate_cam = controls ? controls->GetRotateCam() : 0;
    float twist = mouse ? mouse->GetTouchRotate() : 0;
    // A rate per second, multiplied by the frame time in UpdateCamera.
    add_rotate = rotate_cam * rotate_speed + twist * rotate_speed_touch;
    if (mouse) {
        current_zoom += mouse->GetTouchZoom() * zoom_speed_touch;
        current_zoom += mouse->GetMouseScroll() * zoom_speed;
    }
    // A pad's left shoulder steps the zoom out, notch by notch, and from the farthest back in.
    if (engine::Input::GetPadButtonDown(engine::PadButton::LeftShoulder)) {
        // Must run from high to low, since the first notch below the current zoom wins. The
        // defaults give 0.5, 0.25, 0, -0.5, -1: a zoom of 0.1 goes to 0, 0 goes to -0.5, and -1
        // finds nothing lower and returns to 0.5. The small margin stops a zoom resting on a notch
        // from choosing that notch again.
        const float notches[] = {zoom_in_max, zoom_in_max * 0.5f, 0, -zoom_out_max * 0.5f, -zoom_out_max};
        float next = notches[0];
        for (float n : notches)
            if (n < current_zoom - 1e-3f) {
                next = n;
                break;
            }
        current_zoom = next;
    }
    current_zoom = math::Clamp(current_zoom, -zoom_out_max, zoom_in_max);

    switch (freelook_mode) {
        case FreelookMode::Hold:
            SetLockMode(mouse && mouse->IsMouseHoldRight());
            break;
        case FreelookMode::Always:
            SetLockMode(true);
            break;
        case FreelookMode::Never:
            SetLockMode(false);
            break;
        case FreelookMode::Toggle:
            break;
    }
    if (controls && controls->IsGamePad())
        engine::Input::SetCursorVisible(!is_locked && mouse && mouse->IsUsingMouse());
}

void TheCamera::SetLockMode(bool locked) {
    // UpdateControls calls this every frame in some modes; without the early return each call
    // would rewrite the cursor's visibility.
    if (locked == is_locked) return;
    is_locked = locked;
    engine::Input::SetCursorLocked(locked);
    engine::Input::SetCursorVisible(!locked);
}

// In the other modes UpdateControls decides the lock, so a right click must not flip it.
void TheCamera::ToggleLock() {
    if (freelook_mode == FreelookMode::Toggle) SetLockMode(!is_locked);
}

// Relies on the checks in LateUpdate: the follow target and the pivot must exist.
void TheCamera::FollowPivot(const Quat& rotation) {
    Transform& pivot = *TargetTransform();
    Vec3 goal = follow_target->GetTransform().Position();
    float dt = engine::Time::DeltaTime();
    if (smooth_camera) {
        // Speed becomes a smoothing time, 10 giving 0.1 s; a speed of 0 gives 0 instead of a
        // division by zero.
        float smooth_time = smooth_speed > 0 ? 1 / smooth_speed : 0;
        pivot.SetPosition(math::SmoothDamp(pivot.Position(), goal, current_vel, smooth_time, dt));
        pivot.SetRotation(math::Slerp(pivot.Rotation(), rotation, smooth_rotate_speed * dt));
    } else {
        pivot.SetPositionAndRotation(goal, rotation);
    }
}

void TheCamera::PlaceCamTarget() {
    Transform& pose = *CamTargetTransform();
    // Zoom scales the whole offset: from (0, 10, -10), zoom 0.5 gives (0, 5, -5) and -1 gives (0,
    // 20, -20). zoom_in_max has to stay below 1, or the camera reaches the pivot or passes to its
    // other side.
    Vec3 goal = (follow_offset + custom_offset) * (1 - current_zoom);
    pose.SetLocalPosition(math::Lerp(pose.LocalPosition(), goal, engine::Time::DeltaTime() * 10));
}

void TheCamera::CopyPose() {
    Transform& pose = *CamTargetTransform();
    GetTransform().SetPositionAndRotation(pose.Position(), pose.Rotation());
}

void TheCamera::UpdateCamera() {
    Transform& pivot = *TargetTransform();
    Vec3 e = pivot.EulerAngles();
    // Pitch is carried over, so a tilt left by free look survives the return to orbiting; roll is
    // reset to 0.
    Quat rotation = math::Euler(e.x, e.y + add_rotate * engine::Time::DeltaTime(), 0);
    FollowPivot(rotation);
    PlaceCamTarget();
    CopyPose();
}

void TheCamera::UpdateFreeCamera() {
    Transform& pivot = *TargetTransform();
    float dt = engine::Time::DeltaTime();
    Vec2 look(0);
    if (is_locked)
        if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get())
            look += mouse->GetMouseDelta() * KeyBindings::Sensitivity();
    PlayerControls* controls = PlayerControls::Get(0);
    if (controls && controls->IsGamePad()) look += controls->GetFreelook();
    // Applies to the sum, so mouse and pad are inverted alike.
    if (KeyBindings::InvertY()) look.y = -look.y;

    const Quat fallback = pivot.Rotation();
    Quat q = fallback;
    // Pitch turns about the pivot's own right axis, then yaw about the world's up axis, which
    // keeps the horizon level.
    q = math::AngleAxis(dt * (look.y * freelook_speed_y * -0.5f), q * math::kRight) * q;
    q = math::AngleAxis(look.x * freelook_speed_x * dt, math::kUp) * q;
    // Rebuilding from pitch and yaw drops the roll that small turns would otherwise build up.
    Vec3 e = math::EulerAngles(q);
    q = math::Euler(e.x, e.y, 0);

    FollowPivot(q);
    PlaceCamTarget();
    // Past the pitch limits the whole turn of this frame is dropped, yaw included.
    float fy = CamTargetTransform()->Forward().y;
    if (fy > freelook_max_up || fy < -freelook_max_down) pivot.SetRotation(fallback);
    CopyPose();
}

void TheCamera::MoveToTarget(const Vec3& target) {
    Transform* pivot = TargetTransform();
    if (!pivot) return;
    Vec3 delta = target - pivot->Position();
    pivot->SetPosition(target);
    GetTransform().SetPosition(GetTransform().Position() + delta);
    // Speed gathered before the jump would otherwise carry the smoothed pivot past the new place.
    current_vel = Vec3(0);
}

// A new shake replaces a running one; neither strength nor time adds up.
void TheCamera::Shake(float intensity, float duration) {
    shake_intensity = intensity;
    shake_timer = duration;
}

bool TheCamera::IsFreelook() const {
    // Never outranks the gamepad, which otherwise gets free look even without a lock.
    if (freelook_mode == FreelookMode::Never) return false;
    PlayerControls* controls = PlayerControls::Get(0);
    return is_locked || (controls && controls->IsGamePad());
}

bool TheCamera::IsInside(const Vec2& screen_pos) const {
    const engine::Camera* c = GetCam();
    return c && c->IsInside(screen_pos);
}

Vec3 TheCamera::GetFacingFront() const { return TheCameraFlat(GetTransform().Forward()); }
Vec3 TheCamera::GetFacingRight() const { return TheCameraFlat(GetTransform().Right()); }
// Heading only, without the camera's pitch; GetFacingDir keeps the pitch.
Quat TheCamera::GetFacingRotation() const { return math::LookRotation(GetFacingFront(), math::kUp); }
Vec3 TheCamera::GetFacingDir() const { return GetTransform().Forward(); }

Vec3 TheCamera::GetTargetPos() const {
    Transform* t = TargetTransform();
    return t ? t->Position() : GetTransform().Position();
}
Quat TheCamera::GetTargetRotation() const {
    Transform* t = TargetTransform();
    return t ? t->Rotation() : GetTransform().Rotation();
}

Vec3 TheCamera::WorldToScreenPoint(const Vec3& world) const {
    const engine::Camera* c = GetCam();
    return c ? c->WorldToScreenPoint(world) : Vec3(0);
}
Vec3 TheCamera::ScreenToWorldPoint(const Vec3& screen) const {
    const engine::Camera* c = GetCam();
    return c ? c->ScreenToWorldPoint(screen) : GetTransform().Position();
}
engine::Ray TheCamera::ScreenPointToRay(const Vec2& screen) const {
    const engine::Camera* c = GetCam();
    // Without a camera the ray runs straight ahead from this object, whatever the screen point.
    return c ? c->ScreenPointToRay(screen) : engine::Ray{GetTransform().Position(), GetTransform().Forward()};
}

KESTROW_REGISTER_COMPONENT(TheCamera);

}  // namespace Kestrow
