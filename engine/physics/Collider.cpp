/*
 * Ties a scene component to a collider in the physics world through id_, which is set in Awake and
 * cleared in Release. Setters store their value first and pass it on only while id_ is set, so a
 * value set before Awake is picked up when the collider is created. Queries sync transforms before
 * asking the world.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace engine {

Collider::~Collider() {
    // Normally OnDestroy released it; a component torn down without hooks lands here.
    if (!id_) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.GetWorld().DestroyCollider(id_);
    sys.Remove(this);
}

void Collider::Reflect(TypeBuilder& t) {
    t.Field("is_trigger", &Collider::is_trigger_);
    t.Field("center", &Collider::center_);
}

void Collider::Awake() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    ColliderDesc d;
    d.shape = MakeShape();
    Transform& tr = GetTransform();
    d.pose = Pose{tr.Position(), tr.Rotation(), tr.LossyScale()};
    d.layer = GetObject()->layer;
    d.is_trigger = is_trigger_;
    d.enabled = false;  // OnEnable follows
    d.owner = this;
    id_ = sys.GetWorld().CreateCollider(d);
    synced_version_ = tr.Version();
    synced_layer_ = GetObject()->layer;
    sys.Add(this);
    // The body may sit on a parent object. Adding one gives the body at index 0 a non-zero group.
    if (Rigidbody* body = AttachedRigidbody()) sys.GetWorld().SetGroup(id_, body->HandleIndex() + 1);
    // A body that woke first waits for its collider.
    if (Rigidbody* rb = GetObject()->GetComponent<Rigidbody>();
        rb && !sys.GetWorld().IsValid(rb->bound_) && rb->BodyCollider() == this)
        rb->Apply();
}

void Collider::OnEnable() {
    if (!id_) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.Push(*this);
    sys.GetWorld().SetEnabled(id_, true);
}

void Collider::OnDisable() {
    if (id_) PhysicsSystem::Get().GetWorld().SetEnabled(id_, false);
}

void Collider::OnDestroy() { Release(); }

// Clearing id_ at the end makes a second call, and the destructor after it, do nothing. The body's
// binding is compared while id_ still holds the handle.
void Collider::Release() {
    if (!id_) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    if (Rigidbody* rb = GetObject()->GetComponent<Rigidbody>(); rb && rb->bound_ == id_)
        rb->bound_ = ColliderId{};
    sys.GetWorld().DestroyCollider(id_);
    sys.Remove(this);
    id_ = ColliderId{};
}

void Collider::SetTrigger(bool is_trigger) {
    is_trigger_ = is_trigger;
    if (id_) PhysicsSystem::Get().GetWorld().SetTrigger(id_, is_trigger);
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
}

// Builds the whole shape anew through the virtual MakeShape, so a change to one value carries the
// others along.
void Collider::ShapeChanged() {
    if (id_) PhysicsSystem::Get().GetWorld().SetShape(id_, MakeShape());
}

// Before Awake or after Release there is no shape to measure, so the result is a zero-size box at
// the transform's position.
Bounds Collider::GetBounds() const {
    if (!id_) return Bounds{GetTransform().Position(), Vec3(0)};
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncTransforms();
    return sys.GetWorld().GetBounds(id_);
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
    if (!id_) return p;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncTransforms();
    return sys.GetWorld().ClosestPoint(id_, p);
}

Rigidbody* Collider::AttachedRigidbody() const { return GetObject()->GetComponentInParent<Rigidbody>(); }

}  // namespace engine
