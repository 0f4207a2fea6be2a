/*
 * Keeps a table of colliders, found by index and generation, each owning a Bullet object that
 * mirrors its entry. Setters write the entry, then carry the change into the Bullet object; a new
 * layer, group, trigger flag or kinematic state also makes it leave and rejoin the world, so that
 * its pairs are decided again. Step simulates, turns contact manifolds into a sorted list of
 * touching trigger pairs, compares it with the previous step's list and reports the differences.
 * Colliders destroyed during a step are hidden at once but keep their slots until it ends, so
 * indices in events keep their meaning.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {
namespace {

// Reads the flag on the Bullet object rather than the entry, so it also works where only the
// object is at hand. MakeObject and SetTrigger keep the flag equal to is_trigger.
bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

}  // namespace

// Bullet asks this when two boxes begin to overlap and keeps the answer while the pair lasts.
// Whoever changes something read here on an object already in the world must call Refilter, or old
// pairs live on under the old rule.
bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a || !b) return true;  // query objects outside the world
    // The matrix is symmetric, so one side is enough: for layers 3 and 5 this tests bit 5 of row
    // 3.
    if ((matrix_[a->getUserIndex2()] & (1u << b->getUserIndex2())) == 0) return false;
    // Group 0 means no group; without the first test all ungrouped colliders would ignore each
    // other.
    if (a->getUserIndex3() != 0 && a->getUserIndex3() == b->getUserIndex3()) return false;
    if (IsTriggerObject(a) || IsTriggerObject(b)) {
        // Two triggers, or a trigger and a solid, that both stay put are not worth a pair. SetPose
        // marks a bodiless collider as moving once code moves it after a step, and refilters it
        // then.
        if (!CanMove(a) && !CanMove(b)) return false;
        // An unset interest function keeps the pair, and so does an index outside the table, for
        // which no owner can be looked up.
        if (!*interest_) return true;
        size_t ia = size_t(a->getUserIndex()), ib = size_t(b->getUserIndex());
        if (ia >= entries_->size() || ib >= entries_->size()) return true;
        return (*interest_)((*entries_)[ia].owner.get(), (*entries_)[ib].owner.get());
    }
    // Between solids a pair matters only if the solver can push at least one side.
    return !(a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject());
}

bool LayerPairFilter::CanMove(const btCollisionObject* o) const {
    // A negative user index becomes a huge size_t here and fails the range test, so such an object
    // counts as unable to move.
    size_t i = size_t(o->getUserIndex());
    return i < entries_->size() && (*entries_)[i].CanMove();
}

// Bullet's own test refuses a pair when both objects are inactive. Bodiless colliders are kept
// asleep by MakeObject, so a trigger contact between two of them, or with a body that has come to
// rest, would vanish and be reported as an exit.
bool TriggerAwareDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    if (IsTriggerObject(a) || IsTriggerObject(b)) return true;
    return btCollisionDispatcher::needsCollision(a, b);
}

// Sorts by trigger index, then by other index: trigger 2 with other 5 gives 0x0000000200000005.
// Generations are not in the key, so code that must tell a reused slot from its former holder
// compares the ids as well.
uint64_t PhysicsWorld::Impl::Pair::Key() const { return (uint64_t(trigger.index) << 32) | other.index; }

PhysicsWorld::Impl::Impl() {
    // Every bit set means every layer collides with every other until SetLayerCollision clears a
    // pair.
    std::fill(std::begin(layer_matrix), std::end(layer_matrix), 0xffffffffu);
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<TriggerAwareDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    // The tree of resting colliders is rebuilt in part (1% of it) on every step after anything
    // comes to rest; with tens of thousands of items lying about, that was a tenth of the step.
    // Insertion already keeps the tree good enough for the few moving bodies and the rays.
    broadphase->m_fupdates = 0;
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<BodyAabbWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    // The filter gets pointers to the matrix, the entries and the interest function, so later
    // changes to them are seen without installing it again.
    filter = std::make_unique<LayerPairFilter>(layer_matrix, &entries, &interest);
    world->getPairCache()->setOverlapFilterCallback(filter.get());
    // Static colliders keep their boxes until code moves them (SetPose updates them then).
    world->setForceUpdateAllAabbs(false);
    world->setGravity(ToBt(gravity));
}

PhysicsWorld::Impl::~Impl() {
    // The world holds raw pointers to the objects owned by the entries, so they are taken out
    // while both still exist.
    for (auto& e : entries)
        if (e.alive) RemoveFromWorld(e);
}

// A null result covers the empty handle, an index out of range, a reused slot and a collider
// waiting to be freed. The last makes a collider destroyed inside a callback look gone to every
// caller at once.
ColliderEntry* PhysicsWorld::Impl::Get(ColliderId id) {
    if (id.generation == 0 || id.index >= entries.size()) return nullptr;
    ColliderEntry& e = entries[id.index];
    return e.alive && !e.pending_destroy && e.generation == id.generation ? &e : nullptr;
}

const ColliderEntry* PhysicsWorld::Impl::Get(ColliderId id) const { return const_cast<Impl*>(this)->Get(id); }

// The shape's centre sits at an offset in the object's own frame, so the offset is turned before
// it is added: position (1,0,0), offset (0,2,0) and a quarter turn about z put the Bullet object
// at (-1,0,0). GetPose does the reverse. Scale has no place in a btTransform, which is why SetPose
// rebuilds when it changes.
btTransform PhysicsWorld::Impl::ObjectTransform(const ColliderEntry& e) const {
    Quat r = glm::normalize(e.pose.rotation);
    return btTransform(ToBt(r), ToBt(e.pose.position + r * e.offset));
}

void PhysicsWorld::Impl::ApplyTransform(ColliderEntry& e) {
    btTransform t = ObjectTransform(e);
    e.object->setWorldTransform(t);
    e.object->setInterpolationWorldTransform(t);
    if (btRigidBody* b = e.Body()) {
        b->setCenterOfMassTransform(t);
        // A sleeping body would otherwise hang where it was put, without falling or reacting.
        b->activate(true);
    }
    // (A static collider stays asleep: it has no motion to integrate.)
    if (e.in_world) world->updateSingleAabb(e.object.get());
}

// Does nothing for a disabled collider or one already inside, so callers need not check first.
void PhysicsWorld::Impl::AddToWorld(ColliderEntry& e) {
    if (e.in_world || !e.enabled) return;
    if (btRigidBody* b = e.Body()) {
        // The two -1 arguments set every group and mask bit, leaving the decision about pairs to
        // LayerPairFilter.
        world->addRigidBody(b, -1, -1);
        ApplyBodySettings(e);  // adding a body resets its gravity
    } else {
        world->addCollisionObject(e.object.get(), -1, -1);
    }
    e.in_world = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(ColliderEntry& e) {
    if (!e.in_world) return;
    // The object may be of the other kind than has_body says while it is being swapped.
    if (btRigidBody* b = btRigidBody::upcast(e.object.get()))
        world->removeRigidBody(b);
    else
        world->removeCollisionObject(e.object.get());
    e.in_world = false;
}

void PhysicsWorld::Impl::Refilter(ColliderEntry& e) {
    // The pair cache decides pairs once; leaving and rejoining makes it decide again.
    if (!e.in_world) return;
    // Leaving drops the object's pairs and their contacts; rejoining asks the filter about each
    // overlap afresh. A collider outside the world needs none of this, since joining later asks
    // anyway.
    RemoveFromWorld(e);
    AddToWorld(e);
}

// Bullet uses different classes for bodies and plain collision objects, so gaining or losing a
// body means a new object. The old one must leave the world before the assignment destroys it, and
// bt_shape must already be built because the new object only points at it.
void PhysicsWorld::Impl::MakeObject(ColliderEntry& e, uint32_t index) {
    bool was_in_world = e.in_world;
    if (e.object) RemoveFromWorld(e);
    if (e.has_body) {
        e.object = std::make_unique<btRigidBody>(1.0f, nullptr, e.bt_shape.get());
    } else {
        e.object = std::make_unique<btCollisionObject>();
        e.object->setCollisionShape(e.bt_shape.get());
    }
    // These three values lead from a Bullet object back to its entry, layer and group. The filter
    // reads them as soon as the object joins the world, so they must be set before AddToWorld.
    e.object->setUserIndex(int(index));
    e.object->setUserIndex2(e.layer);
    e.object->setUserIndex3(int(e.group));
    int flags = e.object->getCollisionFlags();
    if (e.is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    // Asleep, the library leaves a static collider's box alone each step; SetPose updates
    // it when code moves one.
    if (!e.has_body) e.object->forceActivationState(ISLAND_SLEEPING);
    ApplyBodySettings(e);
    btTransform t = ObjectTransform(e);
    e.object->setWorldTransform(t);
    e.object->setInterpolationWorldTransform(t);
    if (was_in_world || e.enabled) AddToWorld(e);
}

// Can be called again at any time: it derives the whole Bullet state from the stored settings. It
// does not refilter, so a caller that flips kinematic has to do that itself.
void PhysicsWorld::Impl::ApplyBodySettings(ColliderEntry& e) {
    btRigidBody* b = e.Body();
    if (!b) return;
    const BodySettings& s = e.body;
    // Terrain and meshes cannot fall; they only move when code moves them.
    bool kinematic = s.kinematic || !e.IsConvex();
    // Both flags are cleared first so that nothing remains of the former kind; setMassProps below
    // sets the static flag again by itself when the mass is zero.
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    // Bullet takes a mass of 0 to mean immovable, so a dynamic body given 0 gets 0.0001 instead
    // and still falls.
    float mass = kinematic ? 0.0f : std::max(s.mass, 1e-4f);
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setActivationState(DISABLE_DEACTIVATION);
    } else {
        // With frozen rotation the inertia stays zero, which Bullet stores as a zero inverse
        // inertia: no torque can turn the body.
        if (!s.freeze_rotation) e.bt_shape->calculateLocalInertia(mass, inertia);
        // Plain setActivationState refuses to leave DISABLE_DEACTIVATION, so a body that was
        // kinematic must be forced out of it before it can ever sleep again.
        if (b->getActivationState() == DISABLE_DEACTIVATION) b->forceActivationState(ACTIVE_TAG);
        b->activate(true);
    }
    b->setCollisionFlags(flags);
    b->setMassProps(mass, inertia);
    b->setAngularFactor(s.freeze_rotation ? 0.0f : 1.0f);
    b->setFriction(s.friction);
    b->setDamping(s.linear_damping, s.angular_damping);
    // Keeps the world's gravity from overwriting the body's own, so use_gravity = false holds. In
    // exchange, PhysicsWorld::SetGravity has to visit each body.
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(s.use_gravity && !kinematic ? ToBt(gravity) : btVector3(0, 0, 0));
    b->updateInertiaTensor();
    // Speed left from a dynamic phase would otherwise still be there for contacts and GetVelocity
    // to read.
    if (kinematic) {
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::FreeEntry(uint32_t index) {
    ColliderEntry& e = entries[index];
    RemoveFromWorld(e);
    // The generation outlives the wipe; the next collider in this slot counts on from it, so old
    // handles stay stale.
    uint32_t gen = e.generation;
    e = ColliderEntry{};
    e.generation = gen;
    free_list.push_back(index);
    // With std::greater this is a min-heap, and CreateCollider must pop with the same comparison
    // to get the lowest index.
    std::push_heap(free_list.begin(), free_list.end(), std::greater<>());
    live--;
}

// ---------------------------------------------------------------------------------------------

void TriangleSoup::Append(const TriangleSoup& other) {
    // Indices in the other soup count from its own first vertex: with 4 vertices already here, its
    // index 2 becomes 6.
    int base = int(vertices.size());
    vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
    for (int i : other.indices) indices.push_back(base + i);
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

ColliderId PhysicsWorld::CreateCollider(const ColliderDesc& desc) {
    Impl& w = *impl_;
    uint32_t index;
    if (!w.free_list.empty()) {
        // Lowest place first: trigger calls go in index order, so a world emptied and filled
        // again calls them in creation order whatever it held before.
        std::pop_heap(w.free_list.begin(), w.free_list.end(), std::greater<>());
        index = w.free_list.back();
        w.free_list.pop_back();
    } else {
        index = uint32_t(w.entries.size());
        w.entries.emplace_back();
    }
    ColliderEntry& e = w.entries[index];
    // Skips 0 on wrap-around, because generation 0 marks the empty handle: 0xffffffff is followed
    // by 1.
    e.generation = e.generation + 1 == 0 ? 1 : e.generation + 1;
    e.alive = true;
    e.shape = desc.shape;
    e.pose = desc.pose;
    // An invalid layer falls back to 0 here, whereas SetLayer ignores it. Either way the stored
    // layer stays within 0 to 31, which the filter's shift and matrix lookup rely on.
    e.layer = ValidLayer(desc.layer) ? desc.layer : 0;
    e.is_trigger = desc.is_trigger;
    e.enabled = desc.enabled;
    e.owner = Ref<Trackable>(desc.owner);
    // Lets Step tell an owner that has died from one that never existed; both look like an empty
    // Ref.
    e.had_owner = desc.owner != nullptr;
    e.created_step = w.steps;
    // The shape comes first, since MakeObject hands its pointer to Bullet.
    w.BuildShape(e);
    w.MakeObject(e, index);
    w.live++;
    return w.IdOf(index);
}

// A second call for the same collider finds nothing, even during a step, so no index is queued or
// freed twice. ColliderCount still includes a deferred collider until the step ends.
void PhysicsWorld::DestroyCollider(ColliderId id) {
    Impl& w = *impl_;
    ColliderEntry* e = w.Get(id);
    if (!e) return;
    if (w.in_step) {
        // Callbacks may still walk events naming it: hide it now, free it after the step.
        w.RemoveFromWorld(*e);
        e->pending_destroy = true;
        w.pending.push_back(id.index);
        return;
    }
    w.FreeEntry(id.index);
}

bool PhysicsWorld::IsValid(ColliderId id) const { return impl_->Get(id) != nullptr; }
size_t PhysicsWorld::ColliderCount() const { return impl_->live; }

void PhysicsWorld::SetPose(ColliderId id, const Pose& pose) {
    ColliderEntry* e = impl_->Get(id);
    // A dynamic body has moved away from the last pose written, so that proves nothing.
    if (!e || (!e->IsDynamicBody() && e->pose == pose)) return;
    // The old scale must be compared before the new pose overwrites it.
    bool rescale = e->pose.scale != pose.scale;
    e->pose = pose;
    // Placed before its first step, a collider is as good as created there; moved later, it
    // is a mover from now on and the pair cache decides its pairs again.
    bool starts_moving = !e->moves && !e->has_body && impl_->steps > e->created_step;
    if (starts_moving) e->moves = true;
    if (rescale) {
        impl_->Rebuild(*e, id.index);  // the written pose wins over where physics had it
        // No Refilter is needed on this path: Rebuild already takes the object out and adds a new
        // one, with moves set beforehand.
        return;
    }
    impl_->ApplyTransform(*e);
    if (starts_moving) impl_->Refilter(*e);
}

// For a dynamic body, position and rotation come from the simulation, with the turned offset taken
// off again; the scale is always the last one written.
Pose PhysicsWorld::GetPose(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    if (!e) return {};
    if (!e->IsDynamicBody()) return e->pose;
    const btTransform& t = e->object->getWorldTransform();
    Pose p = e->pose;
    p.rotation = FromBt(t.getRotation());
    p.position = FromBt(t.getOrigin()) - p.rotation * e->offset;
    return p;
}

void PhysicsWorld::SetShape(ColliderId id, const ColliderShape& shape) {
    Impl& w = *impl_;
    ColliderEntry* e = w.Get(id);
    if (!e) return;
    // The caller may pass the pointer it got from GetShape, in which case there is nothing to
    // copy.
    if (&shape != &e->shape) e->shape = shape;
    if (e->has_body && e->IsDynamicBody()) {
        // Keep where physics has moved it.
        Pose p = GetPose(id);
        e->pose.position = p.position;
        e->pose.rotation = p.rotation;
    }
    w.Rebuild(*e, id.index);
}

void PhysicsWorld::Impl::Rebuild(ColliderEntry& e, uint32_t index) {
    btRigidBody* b = e.Body();
    // Copied before the reset below, which destroys the body that b points at. Linear velocity
    // alone is carried over; the new body starts without spin.
    btVector3 v = b ? b->getLinearVelocity() : btVector3(0, 0, 0);
    RemoveFromWorld(e);
    // The old object must go before the shape it points at.
    e.object.reset();
    BuildShape(e);
    MakeObject(e, index);
    if (btRigidBody* nb = e.Body(); nb && e.IsDynamicBody()) nb->setLinearVelocity(v);
}

const ColliderShape* PhysicsWorld::GetShape(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e ? &e->shape : nullptr;
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || e->enabled == enabled) return;
    e->enabled = enabled;
    if (enabled) {
        // Puts the object at the last pose written before it rejoins, so a dynamic body starts
        // from there and not from where the simulation had left it.
        impl_->ApplyTransform(*e);
        impl_->AddToWorld(*e);
    } else {
        impl_->RemoveFromWorld(*e);
    }
}

bool PhysicsWorld::IsEnabled(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e && e->enabled;
}

void PhysicsWorld::SetTrigger(ColliderId id, bool is_trigger) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || e->is_trigger == is_trigger) return;
    e->is_trigger = is_trigger;
    int flags = e->object->getCollisionFlags();
    if (is_trigger)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    else
        flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e->object->setCollisionFlags(flags);
    // Triggers and solids go through different branches of the filter, so existing pairs must be
    // decided again.
    impl_->Refilter(*e);
}

bool PhysicsWorld::IsTrigger(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e && e->is_trigger;
}

void PhysicsWorld::SetLayer(ColliderId id, int layer) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || !ValidLayer(layer) || e->layer == layer) return;
    e->layer = layer;
    // The filter reads the layer from the Bullet object, not the entry, so this has to precede the
    // Refilter.
    e->object->setUserIndex2(layer);
    impl_->Refilter(*e);
}

int PhysicsWorld::GetLayer(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e ? e->layer : 0;
}

void PhysicsWorld::SetGroup(ColliderId id, uint32_t group) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || e->group == group) return;
    e->group = group;
    e->object->setUserIndex3(int(group));
    impl_->Refilter(*e);
}

uint32_t PhysicsWorld::GetGroup(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e ? e->group : 0;
}

Ref<Trackable> PhysicsWorld::GetOwner(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e ? e->owner : Ref<Trackable>();
}

// --- bodies -------------------------------------------------------------------------------------

void PhysicsWorld::AddBody(ColliderId id, const BodySettings& settings) {
    ColliderEntry* e = impl_->Get(id);
    if (!e) return;
    e->body = settings;
    if (e->has_body) {
        impl_->ApplyBodySettings(*e);
        return;
    }
    // A plain collision object cannot become a rigid body, so MakeObject builds a new one. Later
    // calls for the same collider only apply the settings.
    e->has_body = true;
    impl_->MakeObject(*e, id.index);
}

void PhysicsWorld::RemoveBody(ColliderId id) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || !e->has_body) return;
    // Read while the body still exists, since GetPose gives the simulated place only for a dynamic
    // body; the bodiless object is then built at that pose.
    Pose p = GetPose(id);
    e->pose = p;
    e->has_body = false;
    impl_->MakeObject(*e, id.index);
}

bool PhysicsWorld::HasBody(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e && e->has_body;
}

void PhysicsWorld::SetBodySettings(ColliderId id, const BodySettings& settings) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || !e->has_body) return;
    bool kinematic_changed = e->body.kinematic != settings.kinematic;
    if (kinematic_changed && !settings.kinematic) {
        e->pose = GetPose(id);
    } else if (kinematic_changed) {
        e->pose = GetPose(id);
    }
    // The pose had to be captured before this line: afterwards GetPose would judge the collider by
    // its new kind. Storing it also makes the equal-pose shortcut in SetPose valid for a body that
    // has just become kinematic.
    e->body = settings;
    impl_->ApplyBodySettings(*e);
    // Static-or-not decides which pairs exist.
    if (kinematic_changed) impl_->Refilter(*e);
}

BodySettings PhysicsWorld::GetBodySettings(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e ? e->body : BodySettings{};
}

void PhysicsWorld::SetKinematic(ColliderId id, bool kinematic) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || !e->has_body) return;
    BodySettings s = e->body;
    s.kinematic = kinematic;
    // Goes through SetBodySettings so that the pose is captured and the pairs are decided again.
    SetBodySettings(id, s);
}

void PhysicsWorld::SetUseGravity(ColliderId id, bool use_gravity) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || !e->has_body) return;
    e->body.use_gravity = use_gravity;
    // Gravity has no say in which pairs exist, so no Refilter follows. Applying the settings also
    // wakes a dynamic body, so one at rest notices the change.
    impl_->ApplyBodySettings(*e);
}

void PhysicsWorld::SetVelocity(ColliderId id, const Vec3& velocity) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || !e->IsDynamicBody()) return;
    btRigidBody* b = e->Body();
    b->setLinearVelocity(ToBt(velocity));
    // Zero does not wake the body, so stopping one that sleeps leaves it asleep.
    if (velocity != Vec3(0)) b->activate(true);
}

Vec3 PhysicsWorld::GetVelocity(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    if (!e || !e->has_body) return Vec3(0);
    return FromBt(e->Body()->getLinearVelocity());
}

void PhysicsWorld::SetAngularVelocity(ColliderId id, const Vec3& velocity) {
    ColliderEntry* e = impl_->Get(id);
    if (!e || !e->IsDynamicBody()) return;
    e->Body()->setAngularVelocity(ToBt(velocity));
    if (velocity != Vec3(0)) e->Body()->activate(true);
}

Vec3 PhysicsWorld::GetAngularVelocity(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    if (!e || !e->has_body) return Vec3(0);
    return FromBt(e->Body()->getAngularVelocity());
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    impl_->gravity = gravity;
    impl_->world->setGravity(ToBt(gravity));
    // Bodies ignore the world's gravity, so each gets the new value through its settings; this
    // wakes the dynamic ones.
    for (auto& e : impl_->entries)
        if (e.alive && e.has_body) impl_->ApplyBodySettings(e);
}

Vec3 PhysicsWorld::GetGravity() const { return impl_->gravity; }

// --- layers -------------------------------------------------------------------------------------

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    Impl& w = *impl_;
    // Setting the value already held returns early and spares the refiltering below.
    if (!ValidLayer(a) || !ValidLayer(b) || GetLayerCollision(a, b) == collide) return;
    if (collide) {
        // Both halves are written together to keep the matrix symmetric; the filter and
        // GetLayerCollision read only one of them.
        w.layer_matrix[a] |= 1u << b;
        w.layer_matrix[b] |= 1u << a;
    } else {
        w.layer_matrix[a] &= ~(1u << b);
        w.layer_matrix[b] &= ~(1u << a);
    }
    // Every a-b pair has a member on the smaller of the two layers: refilter only those.
    size_t na = 0, nb = 0;
    for (const auto& e : w.entries)
        if (e.alive && e.in_world) {
            na += e.layer == a;
            nb += e.layer == b;
        }
    // With 3 colliders on layer a and 5000 on layer b, only the 3 leave and rejoin, which still
    // reaches every a-b pair.
    int pick = na <= nb ? a : b;
    for (auto& e : w.entries)
        if (e.alive && e.layer == pick) w.Refilter(e);
}

bool PhysicsWorld::GetLayerCollision(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return false;
    return (impl_->layer_matrix[a] & (1u << b)) != 0;
}

// --- simulation ---------------------------------------------------------------------------------

void PhysicsWorld::SetTriggerHandler(TriggerHandler handler) { impl_->handler = std::move(handler); }
// Applies to pairs made from now on; those already in the pair cache are not asked about again.
void PhysicsWorld::SetTriggerInterest(TriggerInterest interest) { impl_->interest = std::move(interest); }
bool PhysicsWorld::InStep() const { return impl_->in_step; }

void PhysicsWorld::Impl::CollectTriggers() {
    scratch.clear();
    int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        bool ta = IsTriggerObject(a), tb = IsTriggerObject(b);
        if (!ta && !tb) continue;
        bool touching = false;
        // A manifold can exist while the shapes are merely near each other. A gap of up to 0.0001
        // counts as touching; one of 0.01 does not.
        for (int k = 0; k < m->getNumContacts() && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= 1e-4f;
        if (!touching) continue;
        uint32_t ia = uint32_t(a->getUserIndex()), ib = uint32_t(b->getUserIndex());
        // One pair per contact: the trigger first; two triggers in index order.
        if (!ta || (tb && ib < ia)) std::swap(ia, ib);
        scratch.push_back(Pair{IdOf(ia), IdOf(ib)});
    }
    // Step depends on this order for its merge and binary search. Removing duplicates leaves one
    // entry when several manifolds name the same two objects.
    std::sort(scratch.begin(), scratch.end(), [](const Pair& x, const Pair& y) { return x.Key() < y.Key(); });
    scratch.erase(std::unique(scratch.begin(), scratch.end(),
                              [](const Pair& x, const Pair& y) { return x.Key() == y.Key(); }),
                  scratch.end());
}

void PhysicsWorld::Step(float dt, const std::function<void()>& after_simulation) {
    Impl& w = *impl_;
    if (w.in_step) {
        Log::Warning("physics: Step called from inside a step; ignored");
        return;
    }
    w.in_step = true;
    // Counted before any callback runs, so a collider created in one may still be placed before
    // the next step without becoming a mover.
    w.steps++;
    // Even if a callback throws, the step ends and its deferred removals happen.
    struct EndStep {
        Impl& w;
        ~EndStep() {
            w.in_step = false;
            for (uint32_t index : w.pending) w.FreeEntry(index);
            w.pending.clear();
        }
    } end_step{w};
    // Zero as the second argument makes Bullet take one step of exactly dt instead of splitting it
    // into fixed substeps. When dt is not positive nothing moves, but contacts are still collected
    // and dispatched.
    if (dt > 0) w.world->stepSimulation(dt, 0);
    w.CollectTriggers();

    // Pairs whose collider died or changed since the last step are dropped without an exit.
    auto still_same = [&](const Impl::Pair& p) {
        const ColliderEntry* t = w.Get(p.trigger);
        const ColliderEntry* o = w.Get(p.other);
        return t && o && t->in_world && o->in_world && (t->is_trigger || o->is_trigger);
    };
    std::vector<TriggerEvent> events;
    auto key_less = [](const Impl::Pair& x, const Impl::Pair& y) { return x.Key() < y.Key(); };
    auto make = [&](TriggerPhase phase, const Impl::Pair& p) {
        // The Refs are taken now, so an owner destroyed by an earlier callback shows up as empty
        // at dispatch.
        events.push_back(TriggerEvent{phase, p.trigger, p.other, w.entries[p.trigger.index].owner,
                                      w.entries[p.other.index].owner});
    };
    // Exits first, so a move from one volume into the next reads in order.
    {
        // Both lists are sorted by key, so j never moves back. With old keys 1, 3, 5 and new keys
        // 3, 6, the pairs 1 and 5 exit, 3 is kept and 6 enters in the next loop.
        size_t i = 0, j = 0;
        while (i < w.touching.size()) {
            const Impl::Pair& old = w.touching[i];
            while (j < w.scratch.size() && key_less(w.scratch[j], old)) ++j;
            // Equal keys are not enough: a slot freed and reused has the same index but another
            // generation. The old pair is then dropped and the new one enters.
            bool kept = j < w.scratch.size() && w.scratch[j].Key() == old.Key() &&
                        w.scratch[j].trigger == old.trigger && w.scratch[j].other == old.other;
            if (!kept && still_same(old)) make(TriggerPhase::Exit, old);
            ++i;
        }
    }
    for (const Impl::Pair& p : w.scratch) {
        auto it = std::lower_bound(w.touching.begin(), w.touching.end(), p, key_less);
        bool was = it != w.touching.end() && it->Key() == p.Key() && it->trigger == p.trigger &&
                   it->other == p.other;
        if (!was) make(TriggerPhase::Enter, p);
    }
    // Must come after both loops, which need the old list, and before the callbacks, so that
    // TriggerPairs gives them this step's contacts.
    std::swap(w.touching, w.scratch);
    // Runs before the handler so that trigger callbacks see bodies already read back. in_step is
    // still set, so a collider destroyed in here is deferred too.
    if (after_simulation) after_simulation();

    if (w.handler) {
        TriggerHandler handler = w.handler;  // a callback may replace it
        for (const TriggerEvent& ev : events) {
            // An earlier callback may have destroyed either party.
            if (!w.Get(ev.trigger) || !w.Get(ev.other)) continue;
            // Looked up anew for each event, because a callback may create colliders and grow the
            // table.
            const ColliderEntry& t = w.entries[ev.trigger.index];
            const ColliderEntry& o = w.entries[ev.other.index];
            // The collider may outlive its owner; the event is skipped then, but a collider
            // created without an owner still gets its events.
            if ((t.had_owner && !ev.trigger_owner) || (o.had_owner && !ev.other_owner)) continue;
            handler(ev);
        }
    }
}

std::vector<std::pair<ColliderId, ColliderId>> PhysicsWorld::TriggerPairs() const {
    std::vector<std::pair<ColliderId, ColliderId>> out;
    // The list dates from the last step, so pairs with a collider destroyed since then are left
    // out.
    for (const auto& p : impl_->touching)
        if (impl_->Get(p.trigger) && impl_->Get(p.other)) out.emplace_back(p.trigger, p.other);
    return out;
}

void* PhysicsWorld::NativeWorld() const { return impl_->world.get(); }

void* PhysicsWorld::NativeObject(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    return e ? e->object.get() : nullptr;
}

}  // namespace engine
