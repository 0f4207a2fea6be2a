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
    sys.world().DestroyCollider(id_);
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
    Transform& tr = transform();
    d.pose = Pose{tr.position(), tr.rotation(), tr.lossyScale()};
    d.layer = object()->layer;
    d.is_trigger = is_trigger_;
    d.enabled = false;  // OnEnable follows
    d.owner = this;
    id_ = sys.world().CreateCollider(d);
    synced_version_ = tr.Version();
    synced_layer_ = object()->layer;
    sys.Add(this);
    if (Rigidbody* body = attachedRigidbody()) sys.world().SetGroup(id_, body->HandleIndex() + 1);
    // A body that woke first waits for its collider.
    if (Rigidbody* rb = object()->GetComponent<Rigidbody>();
        rb && !sys.world().IsValid(rb->bound_) && rb->BodyCollider() == this)
        rb->Apply();
}

void Collider::OnEnable() {
    if (!id_) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.Push(*this);
    sys.world().SetEnabled(id_, true);
}

void Collider::OnDisable() {
    if (id_) PhysicsSystem::Get().world().SetEnabled(id_, false);
}

void Collider::OnDestroy() { Release(); }

void Collider::Release() {
    if (!id_) return;
    PhysicsSystem& sys = PhysicsSystem::Get();
    if (Rigidbody* rb = object()->GetComponent<Rigidbody>(); rb && rb->bound_ == id_)
        rb->bound_ = ColliderId{};
    sys.world().DestroyCollider(id_);
    sys.Remove(this);
    id_ = ColliderId{};
}

void Collider::SetTrigger(bool is_trigger) {
    is_trigger_ = is_trigger;
    if (id_) PhysicsSystem::Get().world().SetTrigger(id_, is_trigger);
}

void Collider::SetCenter(const Vec3& center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (id_) PhysicsSystem::Get().world().SetShape(id_, MakeShape());
}

Bounds Collider::bounds() const {
    if (!id_) return Bounds{transform().position(), Vec3(0)};
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncTransforms();
    return sys.world().GetBounds(id_);
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
    if (!id_) return p;
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncTransforms();
    return sys.world().ClosestPoint(id_, p);
}

Rigidbody* Collider::attachedRigidbody() const { return object()->GetComponentInParent<Rigidbody>(); }

}  // namespace engine
