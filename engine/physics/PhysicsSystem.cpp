#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace engine {

PhysicsSystem& PhysicsSystem::Get() {
    // Never destroyed: components torn down at exit still reach it.
    static PhysicsSystem* instance = new PhysicsSystem();
    return *instance;
}

namespace {
// Would any component hear this collider's trigger contacts (its object's, or those of the
// body it rides on)? Unknown owners count as yes.
bool PhysicsSystemHears(const Trackable* owner) {
    const Collider* c = static_cast<const Collider*>(owner);
    const Object* o = c ? c->GetObject() : nullptr;
    if (!o) return true;
    for (const auto& comp : o->Components())
        if (comp->HearsTriggers()) return true;
    if (const Rigidbody* rb = c->AttachedRigidbody(); rb && rb->GetObject() != o)
        for (const auto& comp : rb->GetObject()->Components())
            if (comp->HearsTriggers()) return true;
    return false;
}
}  // namespace

PhysicsSystem::PhysicsSystem() {
    world_.SetTriggerHandler([this](const TriggerEvent& e) { Deliver(e); });
    // An item's volume on a creature's path is heard by neither: no pair, no narrow phase.
    world_.SetTriggerInterest([](const Trackable* a, const Trackable* b) {
        return PhysicsSystemHears(a) || PhysicsSystemHears(b);
    });
    Transform::SetChangeLog(&change_log_);
}

void PhysicsSystem::Add(Collider* c) {
    World::AddSystem(this);  // again after a world reset; a no-op otherwise
    c->registry_index_ = int(colliders_.size());
    colliders_.push_back(c);
    layer_of_.push_back(&c->GetObject()->layer);
    synced_layer_.push_back(c->synced_layer_);
    by_transform_[&c->GetTransform()].push_back(c);
}

void PhysicsSystem::Remove(Collider* c) {
    int i = c->registry_index_;
    if (i < 0 || size_t(i) >= colliders_.size() || colliders_[i] != c) return;
    colliders_[i] = colliders_.back();
    colliders_[i]->registry_index_ = i;
    colliders_.pop_back();
    layer_of_[i] = layer_of_.back();
    layer_of_.pop_back();
    synced_layer_[i] = synced_layer_.back();
    synced_layer_.pop_back();
    c->registry_index_ = -1;
    auto it = by_transform_.find(&c->GetTransform());
    if (it != by_transform_.end()) {
        std::erase(it->second, c);
        if (it->second.empty()) by_transform_.erase(it);
    }
}

void PhysicsSystem::Add(Rigidbody* b) {
    World::AddSystem(this);
    if (b->registry_index_ >= 0) return;
    b->registry_index_ = int(bodies_.size());
    bodies_.push_back(b);
}

void PhysicsSystem::Remove(Rigidbody* b) {
    int i = b->registry_index_;
    if (i < 0 || size_t(i) >= bodies_.size() || bodies_[i] != b) return;
    bodies_[i] = bodies_.back();
    bodies_[i]->registry_index_ = i;
    bodies_.pop_back();
    b->registry_index_ = -1;
}

Collider* PhysicsSystem::ColliderOf(ColliderId id) const {
    // Every collider of this world is owned by a Collider component.
    return static_cast<Collider*>(world_.GetOwner(id).get());
}

void PhysicsSystem::Push(Collider& c) {
    Transform& t = c.GetTransform();
    world_.SetPose(c.id_, Pose{t.Position(), t.Rotation(), t.LossyScale()});
    c.synced_version_ = t.Version();
}

void PhysicsSystem::SyncAll(bool check_layers) {
    // Only addresses are matched here: a logged transform may have died since.
    for (Transform* t : change_log_) {
        auto it = by_transform_.find(t);
        if (it == by_transform_.end()) continue;
        for (Collider* c : it->second)
            if (c->GetTransform().Version() != c->synced_version_) Push(*c);
    }
    change_log_.clear();
    if (!check_layers) return;
    for (size_t i = 0; i < colliders_.size(); ++i)
        if (*layer_of_[i] != synced_layer_[i]) {
            Collider* c = colliders_[i];
            c->synced_layer_ = synced_layer_[i] = *layer_of_[i];
            world_.SetLayer(c->id_, c->synced_layer_);
        }
}

void PhysicsSystem::SyncTransforms() { SyncAll(false); }

void PhysicsSystem::WriteBack() {
    for (Rigidbody* b : bodies_) {
        if (b->settings_.kinematic || !world_.IsValid(b->bound_) || !world_.IsEnabled(b->bound_)) continue;
        Collider* c = ColliderOf(b->bound_);
        if (!c) continue;
        Pose p = world_.GetPose(b->bound_);
        Transform& t = b->GetTransform();
        if (p.position != t.Position() || p.rotation != t.Rotation())
            t.SetPositionAndRotation(p.position, p.rotation);
        c->synced_version_ = t.Version();
    }
    // Children of moved bodies got new versions; they are pushed on the next sync.
}

void PhysicsSystem::OnFixedStep() { Step(Time::FixedDeltaTime()); }

void PhysicsSystem::Step(float dt) {
    // Layers changed by code are picked up once per step.
    SyncAll(true);
    world_.Step(dt, [this] { WriteBack(); });
}

namespace {

bool Alive(const Collider* c) {
    return c && !c->IsDestroyed() && c->GetObject() && !c->GetObject()->IsDestroyed();
}

// Every component of the object hears it, disabled ones included: scripts switched off
// to save time still guard their volumes.
void Notify(Object& target, Collider& self, Collider& other, TriggerPhase phase) {
    std::vector<Ref<Component>> listeners;
    for (const auto& c : target.Components()) listeners.emplace_back(c.get());
    for (const Ref<Component>& ref : listeners) {
        if (!Alive(&self) || !Alive(&other)) return;
        Component* c = ref.get();
        if (!c || c->IsDestroyed()) continue;
        if (phase == TriggerPhase::Enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

void NotifySide(Collider& self, Collider& other, TriggerPhase phase) {
    Object* own = self.GetObject();
    Notify(*own, self, other, phase);
    // A body on an ancestor hears about its child colliders too.
    if (Rigidbody* rb = Alive(&self) ? self.AttachedRigidbody() : nullptr; rb && rb->GetObject() != own)
        Notify(*rb->GetObject(), self, other, phase);
}

}  // namespace

void PhysicsSystem::Deliver(const TriggerEvent& e) {
    Collider* t = static_cast<Collider*>(e.trigger_owner.get());
    Collider* o = static_cast<Collider*>(e.other_owner.get());
    if (!Alive(t) || !Alive(o)) return;
    NotifySide(*t, *o, e.phase);
    if (!Alive(t) || !Alive(o)) return;
    NotifySide(*o, *t, e.phase);
}

}  // namespace engine
