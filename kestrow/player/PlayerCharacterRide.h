#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

// Riding state and the mount's position and motion; mounts come with their own rules.
class PlayerCharacterRide : public engine::Component {
public:
    bool is_riding = false;
    engine::Ref<engine::Object> mount;
    bool mount_moving = false;

    static void Reflect(engine::TypeBuilder&) {}
    bool IsRiding() const { return is_riding; }
    bool HasMount() const { return mount.get() != nullptr; }
    engine::Vec3 GetMountPosition() const;
    bool IsMountMoving() const { return mount_moving; }
    // Until mounts have their rules, ending a ride only clears the riding state.
    void StopRide() {
        is_riding = false;
        mount_moving = false;
        mount.reset();
    }
};

}  // namespace Kestrow
