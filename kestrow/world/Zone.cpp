/*
 * Keeps a box measured once in Awake and answers point tests and random picks from it, while
 * trigger callbacks are passed on as events carrying the player character. Awake also joins a
 * registry shared by all zones, which the static lookups search, so a zone can be found only
 * between Awake and OnDestroy.
 */
#include "kestrow/world/Zone.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/StationQuery.h"

namespace Kestrow {
namespace {
// A function-local static is built on first use, so the list exists whenever the first zone joins.
engine::Registry<Zone>& ZoneList() {
    static engine::Registry<Zone> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Zone);

void Zone::Awake() {
    // The bounds are copied, so moving the zone later does not move its box. Without a collider
    // the box has no size, and the strict comparisons below then reject every point.
    if (engine::Collider* c = GetComponent<engine::Collider>())
        bounds_ = c->GetBounds();
    else
        bounds_ = engine::Bounds{GetTransform().Position(), engine::Vec3(0)};
    registered_.Join(ZoneList(), this);
}

void Zone::OnDestroy() { registered_.Leave(); }

void Zone::OnTriggerEnter(engine::Collider& other) {
    // A buildable still being previewed raises no events.
    if (Buildable::IsPreview(GetObject())) return;
    onEnter(other.GetObject()->GetComponentInParent<PlayerCharacter>());
}

void Zone::OnTriggerExit(engine::Collider& other) {
    if (Buildable::IsPreview(GetObject())) return;
    onExit(other.GetObject()->GetComponentInParent<PlayerCharacter>());
}

// Height is random too, so the point need not lie on the ground.
engine::Vec3 Zone::PickRandomPosition() const {
    engine::Vec3 lo = bounds_.Min(), hi = bounds_.Max();
    return {engine::Random::Range(lo.x, hi.x), engine::Random::Range(lo.y, hi.y),
            engine::Random::Range(lo.z, hi.z)};
}

bool Zone::IsInside(const engine::Vec3& p) const {
    engine::Vec3 lo = bounds_.Min(), hi = bounds_.Max();
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y && p.z > lo.z && p.z < hi.z;
}

// With a box from y 0 to 4, a point at y 10 can pass here yet fail IsInside.
bool Zone::IsInsideXZ(const engine::Vec3& p) const {
    engine::Vec3 lo = bounds_.Min(), hi = bounds_.Max();
    return p.x > lo.x && p.x < hi.x && p.z > lo.z && p.z < hi.z;
}

std::string Zone::GetUID() const { return UniqueID::IdOf(GetObject()); }

Zone* Zone::Get(const std::string& uid) {
    // Otherwise an empty uid would match a zone whose own uid is empty.
    if (uid.empty()) return nullptr;
    return ZoneList().Find([&](const Zone* z) { return z->GetUID() == uid; });
}

Zone* Zone::GetNearest(const engine::Vec3& pos, float range) { return NearestIn(ZoneList(), pos, range); }
engine::Registry<Zone>::Walk Zone::GetAll() { return ZoneList().All(); }

}  // namespace Kestrow
