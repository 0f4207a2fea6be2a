#pragma once
// Private to engine/physics: the library side of PhysicsWorld.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct ColliderEntry {
    uint32_t generation = 0;
    bool alive = false;
    bool pending_destroy = false;
    ColliderShape shape;
    Pose pose;
    int layer = 0;
    uint32_t group = 0;
    bool is_trigger = false;
    bool enabled = true;
    bool in_world = false;
    // Moved by code after it lived through a step: its trigger pairs can change, so it gets
    // them. Colliders that never move pair only with bodies and movers.
    bool moves = false;
    uint64_t created_step = 0;
    Ref<Trackable> owner;
    bool had_owner = false;

    // Offset of the library object from the object pose, in the object's rotated frame.
    Vec3 offset{0, 0, 0};
    std::unique_ptr<btTriangleIndexVertexArray> mesh_data;
    std::unique_ptr<btCollisionShape> bt_shape;
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody when has_body
    bool has_body = false;
    BodySettings body;

    btRigidBody* Body() const { return has_body ? btRigidBody::upcast(object.get()) : nullptr; }
    bool IsDynamicBody() const { return has_body && !body.kinematic; }
    bool IsConvex() const { return shape.kind != ShapeKind::Mesh && shape.kind != ShapeKind::Heightfield; }
    // Can this collider's contacts ever change? A grouped one rides on a body.
    bool CanMove() const { return has_body || moves || group != 0; }
};

// Keeps pairs the game can never care about out of the pair cache: layers switched off, two
// unmoving solids, and a trigger with a collider when neither can move (an item's volume on
// the terrain, heaps of items): those pairs would only repeat one answer every step.
class LayerPairFilter : public btOverlapFilterCallback {
public:
    LayerPairFilter(const uint32_t* matrix, const std::vector<ColliderEntry>* entries,
                    const PhysicsWorld::TriggerInterest* interest)
        : matrix_(matrix), entries_(entries), interest_(interest) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

private:
    bool CanMove(const btCollisionObject* o) const;
    const uint32_t* matrix_;
    const std::vector<ColliderEntry>* entries_;
    const PhysicsWorld::TriggerInterest* interest_;
};

// Lets trigger pairs through even when neither side is an active body, so triggers
// sense static colliders and objects moved by code.
class TriggerAwareDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

// Updates the boxes of bodies only. Colliders without one never move by themselves: they sleep
// and SetPose updates their box when code moves them, so the library's walk over every object
// each step would find nothing to do.
class BodyAabbWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (btRigidBody* b = m_nonStaticRigidBodies[i]; b->isActive()) updateSingleAabb(b);
    }
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    ColliderEntry* Get(ColliderId id);
    const ColliderEntry* Get(ColliderId id) const;
    ColliderId IdOf(uint32_t index) const { return ColliderId{index, entries[index].generation}; }

    void BuildShape(ColliderEntry& e);
    // New library shape and object after the shape or the scale changed.
    void Rebuild(ColliderEntry& e, uint32_t index);
    void ApplyTransform(ColliderEntry& e);
    void AddToWorld(ColliderEntry& e);
    void RemoveFromWorld(ColliderEntry& e);
    void Refilter(ColliderEntry& e);
    void MakeObject(ColliderEntry& e, uint32_t index);
    void ApplyBodySettings(ColliderEntry& e);
    void FreeEntry(uint32_t index);
    btTransform ObjectTransform(const ColliderEntry& e) const;
    bool ContainsPoint(const ColliderEntry& e, const btVector3& world_point) const;
    void CollectTriggers();

    uint32_t layer_matrix[kLayerCount];
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<TriggerAwareDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<BodyAabbWorld> world;
    std::unique_ptr<LayerPairFilter> filter;

    std::vector<ColliderEntry> entries;
    std::vector<uint32_t> free_list;  // a min-heap of free places
    std::vector<uint32_t> pending;
    size_t live = 0;
    uint64_t steps = 0;
    bool in_step = false;
    Vec3 gravity{0, -9.81f, 0};

    struct Pair {
        ColliderId trigger, other;
        uint64_t Key() const;
    };
    std::vector<Pair> touching;  // sorted by key
    std::vector<Pair> scratch;
    TriggerHandler handler;
    TriggerInterest interest;
};

}  // namespace engine
