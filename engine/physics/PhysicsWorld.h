#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/Bounds.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// Settings of a collider when it is created.
struct ColliderDesc {
    ColliderShape shape;
    Pose pose;
    int layer = 0;
    bool is_trigger = false;
    bool enabled = true;
    Trackable* owner = nullptr;  // kept as a Ref; hits and events name it
};

// Triangles gathered from colliders (for the navigation bake), clockwise seen from the front.
struct TriangleSoup {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    void Append(const TriangleSoup& other);
};

// The collision world: colliders (static or moved by code), rigid bodies, layer filtering,
// queries and trigger contacts. Nothing of the physics library shows through.
//
// Frame contract: poses written with SetPose are seen by the next query at once. Step()
// simulates, then collects trigger contacts and dispatches them to the trigger handler;
// each event is checked again for colliders or owners destroyed by an earlier callback.
// Colliders destroyed during Step() (from a callback) are removed once it returns.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- colliders
    ColliderId CreateCollider(const ColliderDesc& desc);
    void DestroyCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    size_t ColliderCount() const;

    void SetPose(ColliderId id, const Pose& pose);
    Pose GetPose(ColliderId id) const;
    // Replaces the shape (size, radius, centre...) keeping pose, layer and flags.
    void SetShape(ColliderId id, const ColliderShape& shape);
    const ColliderShape* GetShape(ColliderId id) const;
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    void SetTrigger(ColliderId id, bool is_trigger);
    bool IsTrigger(ColliderId id) const;
    void SetLayer(ColliderId id, int layer);
    int GetLayer(ColliderId id) const;
    Ref<Trackable> GetOwner(ColliderId id) const;
    // Colliders sharing a non-zero group never touch each other (the parts of one body).
    void SetGroup(ColliderId id, uint32_t group);
    uint32_t GetGroup(ColliderId id) const;

    // World-space bounding box of the shape as it stands now.
    Bounds GetBounds(ColliderId id) const;
    // Nearest point of the collider to p; p itself when inside. Meshes and terrain answer
    // with the nearest point of their bounds.
    Vec3 ClosestPoint(ColliderId id, const Vec3& p) const;

    // --- bodies (a body moves its collider)
    void AddBody(ColliderId id, const BodySettings& settings);
    void RemoveBody(ColliderId id);
    bool HasBody(ColliderId id) const;
    void SetBodySettings(ColliderId id, const BodySettings& settings);
    BodySettings GetBodySettings(ColliderId id) const;
    void SetKinematic(ColliderId id, bool kinematic);
    void SetUseGravity(ColliderId id, bool use_gravity);
    void SetVelocity(ColliderId id, const Vec3& velocity);
    Vec3 GetVelocity(ColliderId id) const;
    void SetAngularVelocity(ColliderId id, const Vec3& velocity);
    Vec3 GetAngularVelocity(ColliderId id) const;

    void SetGravity(const Vec3& gravity);
    Vec3 GetGravity() const;

    // --- layers
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;

    // --- queries (distance is exact; a ray starting inside a convex collider skips it)
    std::optional<RayHit> Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                  LayerMask mask = kAllLayers,
                                  QueryTriggers triggers = QueryTriggers::Ignore) const;
    // One hit per collider, nearest first.
    std::vector<RayHit> RaycastAll(const Vec3& origin, const Vec3& direction, float max_distance,
                                   LayerMask mask = kAllLayers,
                                   QueryTriggers triggers = QueryTriggers::Ignore) const;
    std::vector<OverlapHit> OverlapBox(const Vec3& center, const Vec3& half_extents,
                                       const Quat& rotation = math::kIdentity, LayerMask mask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide) const;
    std::vector<OverlapHit> OverlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::Collide) const;

    // --- simulation
    using TriggerHandler = std::function<void(const TriggerEvent&)>;
    void SetTriggerHandler(TriggerHandler handler);
    // Asked (with the two owners) before a trigger pair is made: false when nothing on either
    // side would hear its contacts, so the pair is never tested. Unset keeps every pair.
    using TriggerInterest = std::function<bool(const Trackable*, const Trackable*)>;
    void SetTriggerInterest(TriggerInterest interest);
    // Simulates dt seconds, runs after_simulation (where the caller reads bodies back),
    // then dispatches the trigger contacts found.
    void Step(float dt, const std::function<void()>& after_simulation = nullptr);
    bool InStep() const;
    // Pairs touching after the last step (trigger first).
    std::vector<std::pair<ColliderId, ColliderId>> TriggerPairs() const;

    // Triangles of the enabled, non-trigger colliders without a dynamic body, for navigation.
    TriangleSoup GatherStaticGeometry(LayerMask mask = kAllLayers) const;

    // The library world and a collider's library object, for benchmarks that compare our
    // calls with the raw ones. Opaque here on purpose.
    void* NativeWorld() const;
    void* NativeObject(ColliderId id) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
