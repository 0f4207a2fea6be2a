/*
 * Answers camera questions for world code through one shared set of replaceable functions, falling
 * back on the main camera, or on fixed values when there is none.
 */
#include "kestrow/world/WorldHooks.h"

#include "engine/render/CameraComponent.h"
#include "engine/scene/Object.h"

namespace Kestrow {

WorldHooks& WorldHooks::Get() {
    static WorldHooks hooks;
    return hooks;
}

engine::Vec3 WorldHooks::CameraPosition() {
    if (Get().camera_position) return Get().camera_position();
    auto* cam = engine::CameraComponent::Main();
    return cam ? cam->transform().position() : engine::Vec3(0);
}

engine::Vec3 WorldHooks::CameraTarget() {
    if (Get().camera_target) return Get().camera_target();
    return CameraPosition();
}

engine::Vec3 WorldHooks::CameraFacing() {
    if (Get().camera_facing) return Get().camera_facing();
    auto* cam = engine::CameraComponent::Main();
    if (!cam) return engine::math::kForward;
    engine::Vec3 f = cam->transform().forward();
    // Dropping y and rescaling turns (0.6, -0.8, 0) into (1, 0, 0). A camera looking straight down
    // leaves almost no length, so kForward is used instead of dividing by it.
    f.y = 0;
    float len = glm::length(f);
    return len > 0.0001f ? f / len : engine::Vec3(engine::math::kForward);
}

void WorldHooks::CameraMoveToTarget(engine::Vec3 pos) {
    if (Get().camera_move_to_target) Get().camera_move_to_target(pos);
}

}  // namespace Kestrow
