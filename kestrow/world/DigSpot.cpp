/*
 * Kills the Destructible on its own object when dug, and keeps live spots in a registry, joined in
 * Awake and left in OnDestroy, that the nearest and walk queries read.
 */
#include "kestrow/world/DigSpot.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/StationQuery.h"

namespace Kestrow {
namespace {
engine::Registry<DigSpot>& DigSpotList() {
    static engine::Registry<DigSpot> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(DigSpot);

void DigSpot::Awake() { registered_.Join(DigSpotList(), this); }
void DigSpot::OnDestroy() { registered_.Leave(); }

Destructible* DigSpot::GetDestructible() const { return GetComponent<Destructible>(); }

void DigSpot::Dig() {
    // A spot without a Destructible, or with one already dead, ignores the dig.
    if (Destructible* d = GetDestructible(); d && !d->IsDead()) d->Kill();
}

DigSpot* DigSpot::GetNearest(const engine::Vec3& pos, float range) {
    return NearestIn(DigSpotList(), pos, range);
}
engine::Registry<DigSpot>::Walk DigSpot::GetAll() { return DigSpotList().All(); }

}  // namespace Kestrow
