#pragma once
// The nearest query every station registry answers.
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Transform.h"

namespace Kestrow {

// The live, enabled member nearest to pos and strictly closer than range; a tie keeps the
// first in registry order.
template <class T>
T* NearestIn(engine::Registry<T>& list, const engine::Vec3& pos, float range) {
    T* best = nullptr;
    float best_d = range;
    for (T* s : list.All()) {
        if (!s->IsActiveAndEnabled()) continue;
        float d = engine::math::Distance(s->GetTransform().Position(), pos);
        if (d < best_d) {
            best = s;
            best_d = d;
        }
    }
    return best;
}

}  // namespace Kestrow
