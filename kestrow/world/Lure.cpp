/*
 * Keeps the registry of lures and finds the one nearest a point, either within a range the caller
 * gives or within each lure's own range. IsOut decides which lures count in the latter search.
 */
#include "kestrow/world/Lure.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/StationQuery.h"

namespace Kestrow {
namespace {
engine::Registry<Lure>& LureList() {
    static engine::Registry<Lure> list;
    return list;
}
constexpr float kNever = 999;  // distances this far are never taken
}  // namespace

KESTROW_REGISTER_COMPONENT(Lure);

void Lure::Reflect(engine::TypeBuilder& t) { t.Field("range", &Lure::range); }
void Lure::Awake() { registered_.Join(LureList(), this); }
void Lure::OnDestroy() { registered_.Leave(); }

// Goes through the Selectable when there is one, so that its own destroy steps run; otherwise the
// object is destroyed directly.
void Lure::Kill() {
    if (Selectable* s = GetComponent<Selectable>())
        s->Destroy(0);
    else
        engine::Object::Destroy(GetObject());
}

bool Lure::IsOut() const { return IsActiveAndEnabled() && !held_back_ && !Buildable::IsPreview(GetObject()); }

Lure* Lure::GetNearest(const engine::Vec3& pos, float range) { return NearestIn(LureList(), pos, range); }

Lure* Lure::GetNearestInRange(const engine::Vec3& pos) {
    Lure* best = nullptr;
    float best_d = kNever;
    for (Lure* l : LureList().All()) {
        if (!l->IsOut()) continue;
        float d = engine::math::Distance(l->GetTransform().Position(), pos);
        // The lure's own range comes first: one 4 away with range 3 loses to one 6 away with range
        // 10. Starting at kNever also caps longer ranges.
        if (d < l->range && d < best_d) {
            best = l;
            best_d = d;
        }
    }
    return best;
}

engine::Registry<Lure>::Walk Lure::GetAll() { return LureList().All(); }

}  // namespace Kestrow
