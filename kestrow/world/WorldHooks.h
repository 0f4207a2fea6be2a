#pragma once
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace Kestrow {

class Selectable;

// What world objects need from the camera and the pointer controls, filled in by those layers.
// Until they do, the camera answers come from the main camera and the pointer sees nothing.
struct WorldHooks {
    std::function<engine::Vec3()> camera_target;  // the point the camera looks at
    std::function<engine::Vec3()> camera_facing;  // its horizontal facing, normalised
    std::function<engine::Vec3()> camera_position;
    std::function<void(engine::Vec3)> camera_move_to_target;
    std::function<std::vector<Selectable*>()> pointer_selectables;  // under the pointer ray now

    static WorldHooks& Get();
    static engine::Vec3 CameraTarget();
    static engine::Vec3 CameraFacing();
    static engine::Vec3 CameraPosition();
    static void CameraMoveToTarget(engine::Vec3 pos);
};

}  // namespace Kestrow
