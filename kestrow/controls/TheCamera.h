#pragma once
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class CameraComponent;
class Object;
class Transform;
}  // namespace engine

namespace Kestrow {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

enum class FreelookMode { Hold = 0, Toggle = 10, Always = 20, Never = 30 };

// The third-person camera of a gameplay scene: a pivot ("CameraTarget") follows the player
// and turns by keys or a twist; its child ("CameraTargetCam") holds the camera's pose at the
// zoomed offset; the camera copies that pose late in the frame, plus any shake.
class TheCamera : public engine::Component {
public:
    // Late phase, after every other component moved for the frame.
    static constexpr int kExecutionOrder = 100;

    bool move_enabled = true;
    float rotate_speed = 120;
    float zoom_speed = 0.5f;
    float zoom_in_max = 0.5f;
    float zoom_out_max = 1;
    bool smooth_camera = false;
    float smooth_speed = 10;
    float smooth_rotate_speed = 90;
    float rotate_speed_touch = 10;
    float zoom_speed_touch = 1;
    FreelookMode freelook_mode = FreelookMode::Hold;
    float freelook_speed_x = 150;
    float freelook_speed_y = 120;
    float freelook_max_up = 0.4f;
    float freelook_max_down = 0.8f;
    engine::Ref<engine::Object> follow_target;
    Vec3 follow_offset{0, 10, -10};
    Vec3 custom_offset{0};

    Vec3 current_vel{0};
    float current_zoom = 0;
    float add_rotate = 0;
    bool is_locked = false;
    Vec3 shake_vector{0};
    float shake_timer = 0;
    float shake_intensity = 1;

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    virtual void UpdateControls();
    virtual void UpdateCamera();
    virtual void UpdateFreeCamera();
    virtual void SetLockMode(bool locked);
    virtual void ToggleLock();
    // Teleports the pivot; the camera moves by the same displacement, unsmoothed.
    virtual void MoveToTarget(const Vec3& target);
    virtual void Shake(float intensity = 2, float duration = 0.5f);
    virtual void SetOffset(const Vec3& offset) { custom_offset = offset; }
    virtual bool IsFreelook() const;
    virtual bool IsInside(const Vec2& screen_pos) const;
    virtual Quat GetFacingRotation() const;

    static TheCamera* Get();
    // The instance's camera, else the scene's main camera; null when there is none.
    static const engine::Camera* GetCamera();
    const engine::Camera* GetCam() const;

    bool IsLocked() const { return is_locked; }
    bool IsFreeRotation() const { return IsFreelook(); }
    Vec3 GetFacingFront() const;
    Vec3 GetFacingRight() const;
    Quat GetRotation() const { return GetFacingRotation(); }
    Vec3 GetFacingDir() const;
    Vec3 GetTargetPos() const;
    Quat GetTargetRotation() const;
    Vec3 GetTargetPosOffsetFace(float dist) const { return GetTargetPos() + GetFacingFront() * dist; }

    // Conversions through this camera (pixels, origin bottom-left).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    engine::Ray ScreenPointToRay(const Vec2& screen) const;

    engine::Transform* TargetTransform() const;
    engine::Transform* CamTargetTransform() const;

private:
    void FollowPivot(const Quat& rotation);
    void PlaceCamTarget();
    void CopyPose();

    engine::Ref<engine::Object> target_, cam_target_;
    engine::Ref<engine::CameraComponent> cam_;
    engine::Event<Vec3>::Id right_click_sub_ = 0;
};

}  // namespace Kestrow

template <>
struct engine::EnumNames<Kestrow::FreelookMode> {
    static constexpr std::pair<Kestrow::FreelookMode, const char*> values[] = {
        {Kestrow::FreelookMode::Hold, "Hold"},
        {Kestrow::FreelookMode::Toggle, "Toggle"},
        {Kestrow::FreelookMode::Always, "Always"},
        {Kestrow::FreelookMode::Never, "Never"},
    };
};
