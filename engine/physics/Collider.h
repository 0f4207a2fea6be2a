#pragma once
#include "engine/physics/Bounds.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class Rigidbody;
class TypeBuilder;

// Base of the collider kinds: a shape in the physics world that follows its object's world
// transform (position, rotation and scale). Enabled while the component is enabled and its
// object active. Trigger contacts reach every component of the object, disabled ones too.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return is_trigger_; }
    void SetTrigger(bool is_trigger);
    const Vec3& Center() const { return center_; }
    void SetCenter(const Vec3& center);

    // World-space box around the shape as it stands now.
    Bounds GetBounds() const;
    // The collider's nearest point to p (p itself when inside).
    Vec3 ClosestPoint(const Vec3& p) const;
    Vec3 ClosestPointOnBounds(const Vec3& p) const { return GetBounds().ClosestPoint(p); }
    // The body that moves this collider: on this object or an ancestor.
    Rigidbody* AttachedRigidbody() const;

    ColliderId Id() const { return id_; }

    static void Reflect(TypeBuilder& t);

protected:
    // Shape in local space, before the object's scale.
    virtual ColliderShape MakeShape() const = 0;
    // Call after changing what MakeShape reads.
    void ShapeChanged();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class Rigidbody;
    void Release();

    bool is_trigger_ = false;
    Vec3 center_{0, 0, 0};
    ColliderId id_;
    uint64_t synced_version_ = 0;
    int synced_layer_ = 0;
    int registry_index_ = -1;
};

}  // namespace engine
