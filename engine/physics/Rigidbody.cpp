/*
 * Keeps one body's settings and passes them to the physics world under the id of the collider it
 * is bound to. Loading writes the settings directly, while the setters also call Apply, which
 * updates the bound body or, if there is none yet, tries to bind the object's own collider. Awake
 * registers, applies and then groups the colliders; Release clears the group, the body and the
 * registration. Velocities are not kept here but read from and written to the world.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {

Rigidbody::~Rigidbody() {
    if (registry_index_ >= 0) PhysicsSystem::Get().Remove(this);
}

void Rigidbody::Reflect(TypeBuilder& t) {
    // Loading writes into settings_ without Apply; the values reach the world when Awake passes on
    // the whole struct.
    t.Custom("mass", [](Component& c, const Json& j, LoadContext& ctx) {
        FieldCodec<float>::Read(j, static_cast<Rigidbody&>(c).settings_.mass, ctx);
    });
    t.Custom("is_kinematic", [](Component& c, const Json& j, LoadContext& ctx) {
        FieldCodec<bool>::Read(j, static_cast<Rigidbody&>(c).settings_.kinematic, ctx);
    });
    t.Custom("use_gravity", [](Component& c, const Json& j, LoadContext& ctx) {
        FieldCodec<bool>::Read(j, static_cast<Rigidbody&>(c).settings_.use_gravity, ctx);
    });
    t.Custom("freeze_rotation", [](Component& c, const Json& j, LoadContext& ctx) {
        FieldCodec<bool>::Read(j, static_cast<Rigidbody&>(c).settings_.freeze_rotation, ctx);
    });
    t.Custom("friction", [](Component& c, const Json& j, LoadContext& ctx) {
        FieldCodec<float>::Read(j, static_cast<Rigidbody&>(c).settings_.friction, ctx);
    });
    t.Custom("drag", [](Component& c, const Json& j, LoadContext& ctx) {
        FieldCodec<float>::Read(j, static_cast<Rigidbody&>(c).settings_.linear_damping, ctx);
    });
}

Collider* Rigidbody::BodyCollider() const { return GetObject()->GetComponent<Collider>(); }

void Rigidbody::Awake() {
    PhysicsSystem::Get().Add(this);
    Apply();
    // The + 1 keeps handle index 0 usable, since group 0 means no group: index 0 gives group 1.
    SetGroupOfParts(HandleIndex() + 1);
}

void Rigidbody::SetGroupOfParts(uint32_t group) {
    // The parts of one body never touch each other.
    PhysicsWorld& w = PhysicsSystem::Get().GetWorld();
    uint32_t mine = HandleIndex() + 1;
    // When setting, picks the colliders attached to this body; when clearing, picks those still
    // carrying our number, so another body's group is left alone.
    for (Collider* c : GetObject()->GetComponentsInChildren<Collider>(true))
        if (group != 0 ? c->AttachedRigidbody() == this : w.GetGroup(c->id_) == mine)
            w.SetGroup(c->id_, group);
}

void Rigidbody::OnDestroy() { Release(); }

void Rigidbody::Release() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    SetGroupOfParts(0);
    // The collider may be gone before us, so its id is checked first.
    if (sys.GetWorld().IsValid(bound_)) sys.GetWorld().RemoveBody(bound_);
    bound_ = ColliderId{};
    if (registry_index_ >= 0) sys.Remove(this);
}

// Without a usable collider the settings simply stay in settings_ until a later call can bind.
void Rigidbody::Apply() {
    PhysicsWorld& w = PhysicsSystem::Get().GetWorld();
    if (w.IsValid(bound_)) {
        w.SetBodySettings(bound_, settings_);
        return;
    }
    Collider* c = BodyCollider();
    if (!c || !w.IsValid(c->id_)) return;  // the collider binds us when it wakes
    bound_ = c->id_;
    w.AddBody(bound_, settings_);
}

Vec3 Rigidbody::Velocity() const { return PhysicsSystem::Get().GetWorld().GetVelocity(bound_); }
void Rigidbody::SetVelocity(const Vec3& v) { PhysicsSystem::Get().GetWorld().SetVelocity(bound_, v); }
Vec3 Rigidbody::AngularVelocity() const { return PhysicsSystem::Get().GetWorld().GetAngularVelocity(bound_); }
void Rigidbody::SetAngularVelocity(const Vec3& v) {
    PhysicsSystem::Get().GetWorld().SetAngularVelocity(bound_, v);
}

void Rigidbody::SetKinematic(bool kinematic) {
    settings_.kinematic = kinematic;
    Apply();
}
void Rigidbody::SetUseGravity(bool use_gravity) {
    settings_.use_gravity = use_gravity;
    Apply();
}
void Rigidbody::SetFreezeRotation(bool freeze) {
    settings_.freeze_rotation = freeze;
    Apply();
}
void Rigidbody::SetMass(float mass) {
    settings_.mass = mass;
    Apply();
}
void Rigidbody::SetSettings(const BodySettings& settings) {
    settings_ = settings;
    Apply();
}

Vec3 Rigidbody::Position() const { return GetTransform().Position(); }

void Rigidbody::MovePosition(const Vec3& p) {
    GetTransform().SetPosition(p);
    // Must follow the transform write: synced first, the world would still get the old position.
    PhysicsSystem::Get().SyncTransforms();
}

void Rigidbody::MoveRotation(const Quat& q) {
    GetTransform().SetRotation(q);
    PhysicsSystem::Get().SyncTransforms();
}

KESTROW_REGISTER_COMPONENT(Rigidbody);

}  // namespace engine
