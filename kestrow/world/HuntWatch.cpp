/*
 * Tells whether a point lies within reach of a working tower or a lure that is out, stopping at
 * the first hit. With kMargin a range of 10 covers points closer than 12.
 */
#include "kestrow/world/HuntWatch.h"

#include "kestrow/world/Buildable.h"
#include "kestrow/world/Lure.h"
#include "kestrow/world/TowerAttack.h"

namespace Kestrow {

bool HuntWatch::IsWatched(engine::Vec3 pos) {
    for (TowerAttack* t : TowerAttack::GetAll())
        if (t->IsActiveAndEnabled() && !Buildable::IsPreview(t->GetObject()) &&
            engine::math::Distance(t->GetTransform().Position(), pos) < t->attack_range + kMargin)
            return true;
    for (Lure* l : Lure::GetAll())
        if (l->IsOut() && engine::math::Distance(l->GetTransform().Position(), pos) < l->range + kMargin)
            return true;
    return false;
}

}  // namespace Kestrow
