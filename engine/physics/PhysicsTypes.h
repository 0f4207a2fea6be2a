#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Trackable.h"

namespace engine {

// Handle to a collider in a PhysicsWorld; stale handles are detected by their generation.
struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: none
    explicit operator bool() const { return generation != 0; }
    bool operator==(const ColliderId&) const = default;
};

// Bit i stands for layer i.
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xffffffffu;
constexpr int kLayerCount = 32;
constexpr LayerMask LayerBit(int layer) { return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u; }

// Whether a query reports trigger colliders.
enum class QueryTriggers : uint8_t { Ignore, Collide };

struct RayHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    ColliderId collider;
    Ref<Trackable> owner;  // whatever the collider was created for (a Collider component)
    int layer = 0;
    bool is_trigger = false;
};

struct OverlapHit {
    ColliderId collider;
    Ref<Trackable> owner;
    int layer = 0;
    bool is_trigger = false;
};

enum class TriggerPhase : uint8_t { Enter, Exit };

// A trigger contact found during a step. `trigger` is a trigger collider; `other` may be one too.
struct TriggerEvent {
    TriggerPhase phase = TriggerPhase::Enter;
    ColliderId trigger, other;
    Ref<Trackable> trigger_owner, other_owner;
};

struct BodySettings {
    float mass = 1;
    bool kinematic = false;
    bool use_gravity = true;
    bool freeze_rotation = false;  // rotation then changes only when code writes it
    float friction = 0.6f;
    float linear_damping = 0;
    float angular_damping = 0.05f;
};

// An object pose; the scale applies to the collider's shape and centre.
struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
    bool operator==(const Pose&) const = default;
};

}  // namespace engine
