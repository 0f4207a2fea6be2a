#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A perspective camera in the left-handed world (looks along its +z). Screen positions are
// pixels with the origin at the bottom-left of the viewport.
class Camera {
public:
    Vec3 position{0, 0, 0};
    Quat rotation = math::kIdentity;
    float field_of_view = 60;  // vertical, degrees
    float near_clip = 0.3f;
    float far_clip = 1000;
    float viewport_x = 0, viewport_y = 0;
    float pixel_width = 1280, pixel_height = 720;
    uint32_t culling_mask = 0xffffffffu;  // layers drawn
    bool clear_to_sky = true;             // false: clear to clear_color (icons)
    Color clear_color{0, 0, 0, 0};
    bool fog = true;

    float Aspect() const { return pixel_height > 0 ? pixel_width / pixel_height : 1; }
    Vec3 Forward() const { return rotation * math::kForward; }
    Vec3 Right() const { return rotation * math::kRight; }
    Vec3 Up() const { return rotation * math::kUp; }

    Mat4 View() const;
    Mat4 Projection() const;
    Mat4 ViewProjection() const { return Projection() * View(); }

    // x, y in pixels; z is the distance in front of the camera along its forward (negative
    // behind it).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The point at screen (x, y) lying screen.z units in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // Ray from the near plane through the pixel.
    Ray ScreenPointToRay(const Vec2& screen) const;
    bool IsInside(const Vec2& screen) const;
};

}  // namespace engine
