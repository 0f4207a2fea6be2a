/*
 * Answers scene-level physics queries in terms of Collider components and passes settings to the
 * one shared physics world. Ray and overlap queries go through Synced, which pushes pending
 * transform changes first, and then turn the owners of the world's hits back into colliders. Hits
 * without an owner are dropped on the way. Gravity and layer pairs do not depend on poses, so they
 * reach the world without a sync.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

// Syncs poses but not layers: SyncTransforms skips the layer check, so a layer changed by code is
// seen by queries after the next physics step has picked it up.
PhysicsWorld& Synced() {
    PhysicsSystem& sys = PhysicsSystem::Get();
    sys.SyncTransforms();
    return sys.GetWorld();
}

RaycastHit ToHit(const RayHit& h) {
    RaycastHit out;
    out.point = h.point;
    out.normal = h.normal;
    out.distance = h.distance;
    // The downcast relies on colliders in this world being owned by Collider components. Callers
    // test the owner for null before they get here.
    out.collider = Ref<Collider>(static_cast<Collider*>(h.owner.get()));
    out.layer = h.layer;
    return out;
}

std::vector<Collider*> ToColliders(const std::vector<OverlapHit>& hits) {
    std::vector<Collider*> out;
    for (const OverlapHit& h : hits)
        if (auto* c = static_cast<Collider*>(h.owner.get())) out.push_back(c);
    return out;
}

}  // namespace

Object* RaycastHit::GetObject() const { return collider ? collider->GetObject() : nullptr; }
Transform* RaycastHit::GetTransform() const { return collider ? &collider->GetTransform() : nullptr; }

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                           LayerMask mask, QueryTriggers triggers) {
    auto hit = Synced().Raycast(origin, direction, max_distance, mask, triggers);
    // A nearest hit without an owner counts as a miss; the ray is not cast again for what lies
    // behind it.
    if (!hit || !hit->owner) return std::nullopt;
    return ToHit(*hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float max_distance,
                                            LayerMask mask, QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    for (const RayHit& h : Synced().RaycastAll(origin, direction, max_distance, mask, triggers))
        if (h.owner) out.push_back(ToHit(h));
    return out;
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& half_extents, const Quat& rotation,
                                           LayerMask mask, QueryTriggers triggers) {
    return ToColliders(Synced().OverlapBox(center, half_extents, rotation, mask, triggers));
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
    return ToColliders(Synced().OverlapSphere(center, radius, mask, triggers));
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    // The world stores whether two layers collide, the opposite of ignoring them, so the flag is
    // inverted here and again in the getter.
    PhysicsSystem::Get().GetWorld().SetLayerCollision(a, b, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
    return !PhysicsSystem::Get().GetWorld().GetLayerCollision(a, b);
}
void Physics::SetGravity(const Vec3& g) { PhysicsSystem::Get().GetWorld().SetGravity(g); }
Vec3 Physics::Gravity() { return PhysicsSystem::Get().GetWorld().GetGravity(); }
void Physics::SyncTransforms() { PhysicsSystem::Get().SyncTransforms(); }

bool Physics::ApplySettings(const nlohmann::json& settings, std::string* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    if (!settings.is_object()) return fail("physics settings: expected an object");
    // Values are gathered here and applied after the whole document has passed, so an error in the
    // last entry still leaves the world as it was.
    std::optional<Vec3> gravity;
    std::vector<std::pair<int, int>> ignored;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const auto& v = it.value();
        if (it.key() == "gravity") {
            // The size test comes before the indexing, and the type tests before get<float>, which
            // throws on a value that is not a number.
            if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
                return fail("physics settings: gravity: expected [x, y, z]");
            gravity = Vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        } else if (it.key() == "ignore_layer_collisions") {
            if (!v.is_array())
                return fail("physics settings: ignore_layer_collisions: expected a list of [a, b]");
            for (size_t i = 0; i < v.size(); ++i) {
                const auto& p = v[i];
                // Whole numbers are required: [1, 2] passes, [1.0, 2] is refused.
                if (!p.is_array() || p.size() != 2 || !p[0].is_number_integer() || !p[1].is_number_integer())
                    return fail("physics settings: ignore_layer_collisions: item " + std::to_string(i) +
                                ": expected [a, b]");
                int a = p[0].get<int>(), b = p[1].get<int>();
                if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount)
                    return fail("physics settings: ignore_layer_collisions: item " + std::to_string(i) +
                                ": layers are 0..31");
                ignored.emplace_back(a, b);
            }
        } else {
            return fail("physics settings: unknown field \"" + it.key() + "\"");
        }
    }
    PhysicsWorld& w = PhysicsSystem::Get().GetWorld();
    if (gravity) w.SetGravity(*gravity);
    // Listed pairs are switched off and no pair is switched back on, so pairs ignored earlier stay
    // ignored even when the new list leaves them out. An empty object succeeds and changes
    // nothing.
    for (auto [a, b] : ignored) w.SetLayerCollision(a, b, false);
    return true;
}

}  // namespace engine
