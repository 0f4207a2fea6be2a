#pragma once
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class Object;
class Transform;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0;
    Ref<Collider> collider;
    int layer = 0;
    Object* GetObject() const;
    Transform* GetTransform() const;
};

// Scene-level physics queries and settings, in terms of Collider components. Every query
// first brings the world up to date with transforms written earlier in the frame.
class Physics {
public:
    static std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                             float max_distance = INFINITY, LayerMask mask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Ignore);
    // One hit per collider, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                              float max_distance = INFINITY, LayerMask mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders touching the box or sphere, triggers included unless asked otherwise.
    static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& half_extents,
                                             const Quat& rotation = math::kIdentity,
                                             LayerMask mask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Collide);
    static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Collide);

    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);
    static void SetGravity(const Vec3& g);
    static Vec3 Gravity();
    static void SyncTransforms();

    // Designer settings: {"gravity": [x, y, z], "ignore_layer_collisions": [[a, b], ...]}.
    // Returns false with a message naming the bad entry, and then changes nothing.
    static bool ApplySettings(const nlohmann::json& settings, std::string* error);
};

}  // namespace engine
