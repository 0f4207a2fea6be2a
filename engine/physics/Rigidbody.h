#pragma once
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class Collider;
class TypeBuilder;

// Lets physics move the object: the first collider on the same object becomes the body;
// other colliders of the object and its children follow the transform. Velocity is meant
// to be set every fixed step; writing the transform teleports the body.
class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    Vec3 Velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(const Vec3& v);
    bool IsKinematic() const { return settings_.kinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return settings_.use_gravity; }
    void SetUseGravity(bool use_gravity);
    bool FreezeRotation() const { return settings_.freeze_rotation; }
    void SetFreezeRotation(bool freeze);
    float Mass() const { return settings_.mass; }
    void SetMass(float mass);
    const BodySettings& GetSettings() const { return settings_; }
    void SetSettings(const BodySettings& settings);
    // Where the body is now (the object's world position after the last step or write).
    Vec3 Position() const;
    // Moves the body and its object there, as a teleport.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    static void Reflect(TypeBuilder& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsSystem;
    friend class Collider;
    void Apply();
    void Release();
    void SetGroupOfParts(uint32_t group);
    Collider* BodyCollider() const;

    BodySettings settings_;
    ColliderId bound_;
    int registry_index_ = -1;
};

}  // namespace engine
