#pragma once
#include <functional>

#include "engine/core/Math.h"

namespace engine {

// How the interface sees the game camera: a projection both ways. Screen points are pixels,
// origin bottom-left; z of a projected point is its depth in front of the camera.
// Without a camera, world and screen coincide (x, y in pixels, z as depth).
struct UiCamera {
    std::function<Vec3(const Vec3& world)> world_to_screen;
    std::function<Vec3(const Vec2& screen, float depth)> screen_to_world;

    Vec3 WorldToScreen(const Vec3& w) const { return world_to_screen ? world_to_screen(w) : w; }
    Vec3 ScreenToWorld(const Vec2& s, float depth) const {
        return screen_to_world ? screen_to_world(s, depth) : Vec3(s, depth);
    }
};

}  // namespace engine
