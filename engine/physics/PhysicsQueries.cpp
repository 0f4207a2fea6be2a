// Ray casts, overlaps, bounds and closest points.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {
namespace {

// Longest ray we hand to the library; beyond this single precision loses the hit point.
constexpr float kMaxRay = 1e5f;

bool Accepts(const btCollisionObject* o, LayerMask mask, QueryTriggers triggers) {
    // The second user index holds the collider's layer, which picks the mask bit to test: layer 3
    // passes with mask 8 but not with mask 4.
    if (((mask >> o->getUserIndex2()) & 1u) == 0) return false;
    if (triggers == QueryTriggers::Ignore &&
        (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return false;
    return true;
}

// Shared by the first-hit and all-hits casts: layer and trigger filtering, and the
// inside-start rule for convex colliders.
struct RayFilter : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* world;
    btVector3 from;
    LayerMask mask;
    QueryTriggers triggers;

    RayFilter(const PhysicsWorld::Impl* w, const btVector3& f, LayerMask m, QueryTriggers t)
        : world(w), from(f), mask(m), triggers(t) {
        // Meshes are one-sided for rays.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    // Replaces Bullet's own group and mask test rather than adding to it. Bullet asks this before
    // the exact ray test, so rejected colliders skip that cost.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    bool StartsInside(const btCollisionObject* o) const {
        // The first user index is the collider's slot in the world's entries; it links a Bullet
        // object back to engine data throughout these queries.
        const ColliderEntry& e = world->entries[uint32_t(o->getUserIndex())];
        return e.IsConvex() && world->ContainsPoint(e, from);
    }
};

struct FirstHit : RayFilter {
    using RayFilter::RayFilter;
    btVector3 normal;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        // Returning the current fraction unchanged discards this hit without shortening the ray,
        // so a collider further along can still be found.
        if (StartsInside(r.m_collisionObject)) return m_closestHitFraction;
        // Lowering the closest fraction lets Bullet skip whatever lies beyond this hit. The object
        // must be stored before the normal is worked out, because the rotation below reads it.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normal_in_world ? r.m_hitNormalLocal
                                 : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Unlike FirstHit, this leaves the closest fraction at its starting value; lowering it would make
// Bullet cull the farther colliders that the caller wants as well.
struct AllHits : RayFilter {
    using RayFilter::RayFilter;
    struct Hit {
        const btCollisionObject* object;
        btScalar fraction;
        btVector3 normal;
    };
    std::vector<Hit> hits;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        if (StartsInside(r.m_collisionObject)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normal_in_world
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A mesh reports each triangle it crosses: keep its nearest.
        for (Hit& h : hits)
            if (h.object == r.m_collisionObject) {
                // With triangles of one mesh crossed at fractions 0.6 and then 0.2, the entry is
                // overwritten and ends at 0.2.
                if (r.m_hitFraction < h.fraction) h = Hit{r.m_collisionObject, r.m_hitFraction, n};
                return m_closestHitFraction;
            }
        hits.push_back(Hit{r.m_collisionObject, r.m_hitFraction, n});
        return m_closestHitFraction;
    }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    LayerMask mask;
    QueryTriggers triggers;
    const btCollisionObject* probe;
    std::vector<const btCollisionObject*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet can report contact points for shapes that are still slightly apart, with a
        // positive distance. A gap of 0.00005 counts as touching, one of 0.01 does not.
        if (cp.getDistance() > 1e-4f) return 0;
        // The probe can arrive on either side of the pair, so the other object is found by
        // comparing addresses.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        // One pair can yield several contact points; the search keeps each collider in the list
        // once.
        if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
        return 0;
    }
};

// Returns the zero vector for a direction too short to normalize, and also for NaN, since the
// comparison is then false. Both casts take zero to mean no ray.
Vec3 SafeDirection(const Vec3& d) {
    float len = glm::length(d);
    return len > 1e-12f ? d / len : Vec3(0);
}

}  // namespace

// Tells whether a point lies strictly inside a convex collider; a point exactly on the surface of
// a box, sphere or capsule counts as outside. Dimensions come from the Bullet shape because
// e.shape holds sizes before the object's scale.
bool PhysicsWorld::Impl::ContainsPoint(const ColliderEntry& e, const btVector3& world_point) const {
    const btTransform& t = e.object->getWorldTransform();
    btVector3 p = t.invXform(world_point);
    switch (e.shape.kind) {
        case ShapeKind::Box: {
            // Bullet stores box extents shrunk by the collision margin; this getter adds the
            // margin back to give the full half size.
            btVector3 h = static_cast<const btBoxShape*>(e.bt_shape.get())->getHalfExtentsWithMargin();
            return std::fabs(p.x()) < h.x() && std::fabs(p.y()) < h.y() && std::fabs(p.z()) < h.z();
        }
        case ShapeKind::Sphere: {
            btScalar r = static_cast<const btSphereShape*>(e.bt_shape.get())->getRadius();
            return p.length2() < r * r;
        }
        case ShapeKind::Capsule: {
            auto* c = static_cast<const btCapsuleShape*>(e.bt_shape.get());
            int up = c->getUpAxis();
            btScalar r = c->getRadius(), hh = c->getHalfHeight();
            btVector3 q = p;
            // Leaves the offset from the nearest point of the capsule's inner segment. With hh
            // 0.5, a height of 0.8 leaves 0.3 and a height of 0.2 leaves 0, so the length test
            // covers both caps and cylinder.
            q[up] = q[up] - std::clamp(q[up], -hh, hh);
            return q.length2() < r * r;
        }
        case ShapeKind::ConvexHull: {
            btGjkEpaSolver2::sResults res;
            // Takes the point in world space together with the transform, so p is not used here.
            // The result is negative inside the hull.
            btScalar d = btGjkEpaSolver2::SignedDistance(
                world_point, 0, static_cast<const btConvexShape*>(e.bt_shape.get()), t, res);
            return d < 0;
        }
        default:
            // Meshes and heightfields are surfaces without an inside, so a ray may start anywhere
            // around them and still hit.
            return false;
    }
}

std::optional<RayHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                            LayerMask mask, QueryTriggers triggers) const {
    Vec3 dir = SafeDirection(direction);
    // Written as a negated comparison so that a NaN distance is refused along with zero and
    // negative ones.
    if (dir == Vec3(0) || !(max_distance > 0)) return std::nullopt;
    // The default distance is infinite and would give an unusable end point; the cap keeps it
    // finite.
    float len = std::min(max_distance, kMaxRay);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    FirstHit cb(impl_.get(), from, mask, triggers);
    impl_->world->rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    const ColliderEntry& e = impl_->entries[uint32_t(cb.m_collisionObject->getUserIndex())];
    RayHit hit;
    // The fraction is relative to the capped length, not max_distance: 0.00005 of a 100000 unit
    // ray is 5 units.
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = math::Normalized(FromBt(cb.normal));
    hit.collider = impl_->IdOf(uint32_t(cb.m_collisionObject->getUserIndex()));
    hit.owner = e.owner;
    hit.layer = e.layer;
    hit.is_trigger = e.is_trigger;
    return hit;
}

std::vector<RayHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float max_distance,
                                             LayerMask mask, QueryTriggers triggers) const {
    std::vector<RayHit> out;
    Vec3 dir = SafeDirection(direction);
    if (dir == Vec3(0) || !(max_distance > 0)) return out;
    float len = std::min(max_distance, kMaxRay);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    AllHits cb(impl_.get(), from, mask, triggers);
    impl_->world->rayTest(from, to, cb);
    // Bullet reports objects in the order its broadphase visits them, so nearest-first has to be
    // made here. Colliders at equal fractions come in no fixed order.
    std::sort(cb.hits.begin(), cb.hits.end(),
              [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
    for (const auto& h : cb.hits) {
        uint32_t index = uint32_t(h.object->getUserIndex());
        const ColliderEntry& e = impl_->entries[index];
        RayHit hit;
        hit.distance = h.fraction * len;
        hit.point = origin + dir * hit.distance;
        hit.normal = math::Normalized(FromBt(h.normal));
        hit.collider = impl_->IdOf(index);
        hit.owner = e.owner;
        hit.layer = e.layer;
        hit.is_trigger = e.is_trigger;
        out.push_back(hit);
    }
    return out;
}

namespace {

std::vector<OverlapHit> RunOverlap(const PhysicsWorld::Impl& w, btCollisionShape& shape, const Vec3& center,
                                   const Quat& rotation, LayerMask mask, QueryTriggers triggers) {
    // The probe is a temporary that is not added to the world. It borrows the caller's shape, and
    // both must live until contactTest returns.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(ToBt(glm::normalize(rotation)), ToBt(center)));
    OverlapCollector cb;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.probe = &probe;
    w.world->contactTest(&probe, cb);
    std::vector<OverlapHit> out;
    for (const btCollisionObject* o : cb.found) {
        uint32_t index = uint32_t(o->getUserIndex());
        const ColliderEntry& e = w.entries[index];
        out.push_back(OverlapHit{w.IdOf(index), e.owner, e.layer, e.is_trigger});
    }
    // Sorting by slot index makes the result independent of the order in which Bullet found the
    // contacts.
    std::sort(out.begin(), out.end(),
              [](const OverlapHit& a, const OverlapHit& b) { return a.collider.index < b.collider.index; });
    return out;
}

}  // namespace

std::vector<OverlapHit> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& half_extents,
                                                 const Quat& rotation, LayerMask mask,
                                                 QueryTriggers triggers) const {
    // Negative extents are mirrored and zero ones given a little thickness: (-2, 0, 1) becomes (2,
    // 0.0001, 1).
    btBoxShape box(ToBt(glm::max(glm::abs(half_extents), Vec3(1e-4f))));
    return RunOverlap(*impl_, box, center, rotation, mask, triggers);
}

std::vector<OverlapHit> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                    QueryTriggers triggers) const {
    btSphereShape sphere(std::max(std::fabs(radius), 1e-4f));
    return RunOverlap(*impl_, sphere, center, math::kIdentity, mask, triggers);
}

Bounds PhysicsWorld::GetBounds(ColliderId id) const {
    const ColliderEntry* e = impl_->Get(id);
    // An id that finds no collider gives default bounds here, and ClosestPoint below hands back
    // the query point, so neither reports an error.
    if (!e) return {};
    btVector3 lo, hi;
    e->bt_shape->getAabb(e->object->getWorldTransform(), lo, hi);
    return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

Vec3 PhysicsWorld::ClosestPoint(ColliderId id, const Vec3& p) const {
    const ColliderEntry* e = impl_->Get(id);
    if (!e) return p;
    const btTransform& t = e->object->getWorldTransform();
    btVector3 local = t.invXform(ToBt(p));
    switch (e->shape.kind) {
        case ShapeKind::Box: {
            btVector3 h = static_cast<const btBoxShape*>(e->bt_shape.get())->getHalfExtentsWithMargin();
            // Clamping each axis by itself gives the nearest point and leaves inside points alone:
            // with half extents of 1, (3, 0.5, -2) becomes (1, 0.5, -1).
            btVector3 q(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                        std::clamp(local.z(), -h.z(), h.z()));
            return FromBt(t * q);
        }
        case ShapeKind::Sphere: {
            btScalar r = static_cast<const btSphereShape*>(e->bt_shape.get())->getRadius();
            // Returning early for inside points also keeps the centre, whose length is zero, away
            // from normalized().
            if (local.length2() <= r * r) return p;
            return FromBt(t * (local.normalized() * r));
        }
        case ShapeKind::Capsule: {
            auto* c = static_cast<const btCapsuleShape*>(e->bt_shape.get());
            int up = c->getUpAxis();
            btScalar r = c->getRadius(), hh = c->getHalfHeight();
            btVector3 axis_point(0, 0, 0);
            // Finds the nearest point on the inner segment, then steps one radius towards the
            // query. For a y capsule with hh and r of 0.5, local (2, 0.2, 0) gives axis point (0,
            // 0.2, 0) and result (0.5, 0.2, 0).
            axis_point[up] = std::clamp(local[up], -hh, hh);
            btVector3 d = local - axis_point;
            if (d.length2() <= r * r) return p;
            return FromBt(t * (axis_point + d.normalized() * r));
        }
        case ShapeKind::ConvexHull: {
            btGjkEpaSolver2::sResults res;
            btScalar d = btGjkEpaSolver2::SignedDistance(
                ToBt(p), 0, static_cast<const btConvexShape*>(e->bt_shape.get()), t, res);
            if (d <= 0) return p;
            // The first witness is the point on the hull, already in world space, so it is not
            // transformed by t again.
            return FromBt(res.witnesses[0]);
        }
        default:
            // Meshes and heightfields answer with the nearest point of their world-space box,
            // which can lie off the actual surface; a point inside the box comes back unchanged.
            return GetBounds(id).ClosestPoint(p);
    }
}

}  // namespace engine
