/*
 * Builds the camera's matrices and converts between world points and viewport pixels. Both
 * conversions use distance along the camera's forward as screen z, not depth-buffer depth, so a
 * point in front of the camera survives a round trip.
 */
#include "engine/render/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>

namespace engine {

Mat4 Camera::View() const { return glm::inverse(math::TRS(position, rotation, Vec3(1))); }

Mat4 Camera::Projection() const {
    // The left-handed projection is where our world meets GL's clip space: +z goes into
    // the screen, x right, y up; nothing else needs converting.
    return glm::perspectiveLH_NO(field_of_view * kDeg2Rad, Aspect(), near_clip, far_clip);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    Vec4 clip = ViewProjection() * Vec4(world, 1);
    Vec3 local = Vec3(View() * Vec4(world, 1));
    // A point in the camera's own plane has no projection; the viewport corner is returned instead
    // of dividing by zero.
    if (std::abs(clip.w) < 1e-12f) return {viewport_x, viewport_y, local.z};
    Vec3 ndc = Vec3(clip) / clip.w;
    return {viewport_x + (ndc.x * 0.5f + 0.5f) * pixel_width,
            viewport_y + (ndc.y * 0.5f + 0.5f) * pixel_height, local.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    float nx = (screen.x - viewport_x) / pixel_width * 2 - 1;
    float ny = (screen.y - viewport_y) / pixel_height * 2 - 1;
    // Half the view's height at distance 1: about 0.577 for 60 degrees. Multiplying by screen.z
    // gives the offset at that depth.
    float t = std::tan(field_of_view * kDeg2Rad * 0.5f);
    Vec3 local(nx * t * Aspect() * screen.z, ny * t * screen.z, screen.z);
    return position + rotation * local;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec3 near_point = ScreenToWorldPoint({screen.x, screen.y, near_clip});
    // Two points one unit apart in depth under the same pixel give the direction.
    Vec3 far_point = ScreenToWorldPoint({screen.x, screen.y, near_clip + 1});
    return {near_point, math::Normalized(far_point - near_point)};
}

bool Camera::IsInside(const Vec2& s) const {
    return s.x >= viewport_x && s.y >= viewport_y && s.x <= viewport_x + pixel_width &&
           s.y <= viewport_y + pixel_height;
}

}  // namespace engine
