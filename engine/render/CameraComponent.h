#pragma once
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// A perspective camera at its object's pose (registered for content as "Camera"). Screen
// positions are pixels of the frame, origin bottom-left.
class CameraComponent : public Component {
public:
    float field_of_view = 60;
    float near_clip = 0.3f;
    float far_clip = 1000;
    int culling_mask = -1;  // layers drawn; -1 all

    static void Reflect(TypeBuilder& t);
    // The enabled camera tagged "MainCamera", else the first enabled one; null when none.
    static CameraComponent* Main();

    // The camera as the renderer sees it this frame (pose and frame size up to date).
    const Camera& View() const;
    Vec3 WorldToScreenPoint(const Vec3& world) const { return View().WorldToScreenPoint(world); }
    Vec3 ScreenToWorldPoint(const Vec3& screen) const { return View().ScreenToWorldPoint(screen); }
    Ray ScreenPointToRay(const Vec2& screen) const { return View().ScreenPointToRay(screen); }
    float PixelWidth() const { return View().pixel_width; }
    float PixelHeight() const { return View().pixel_height; }

    void OnEnable() override;
    void OnDisable() override;

private:
    mutable Camera view_;
};

}  // namespace engine
