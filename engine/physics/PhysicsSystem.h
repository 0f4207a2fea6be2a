#pragma once
#include <unordered_map>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Runs the physics world inside the frame: after the fixed updates it pushes moved
// transforms into the world, steps it, writes dynamic bodies back to their objects and
// then delivers trigger contacts to the components of both objects. A contact whose
// collider or object was destroyed by an earlier callback is skipped.
class PhysicsSystem : public System {
public:
    // The one instance. It joins the World's systems when a collider or body appears.
    static PhysicsSystem& Get();

    PhysicsWorld& GetWorld() { return world_; }
    void OnFixedStep() override;
    void OnEndFrame() override { SyncTransforms(); }  // keeps the change log short
    void Step(float dt);
    // Makes queries see every transform written so far; cheap when nothing moved.
    void SyncTransforms();
    Collider* ColliderOf(ColliderId id) const;
    size_t ColliderCount() const { return colliders_.size(); }

private:
    friend class Collider;
    friend class Rigidbody;
    PhysicsSystem();
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void Push(Collider& c);
    void SyncAll(bool check_layers);
    void WriteBack();
    void Deliver(const TriggerEvent& e);

    PhysicsWorld world_;
    std::vector<Collider*> colliders_;
    // Beside colliders_, place for place: each one's object layer and the layer last given to
    // physics, so the per-step check of layers reads two packed arrays and one field each.
    std::vector<const int*> layer_of_;
    std::vector<int> synced_layer_;
    std::vector<Rigidbody*> bodies_;
    // Transforms changed since the last sync, and the colliders riding on each transform.
    std::vector<Transform*> change_log_;
    std::unordered_map<const Transform*, std::vector<Collider*>> by_transform_;
};

}  // namespace engine
