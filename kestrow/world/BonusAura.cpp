/*
 * Marks an object as the source of a bonus effect within a range. Auras join a shared registry in
 * Awake and leave it in OnDestroy; nothing here applies the effect, so users find them through
 * GetAll.
 */
#include "kestrow/world/BonusAura.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(BonusAura);

namespace {

engine::Registry<BonusAura>& BonusAuraList() {
    static engine::Registry<BonusAura> list;
    return list;
}

}  // namespace

void BonusAura::Reflect(engine::TypeBuilder& t) {
    t.Field("effect", &BonusAura::effect).Field("range", &BonusAura::range);
}

void BonusAura::Awake() { registered_.Join(BonusAuraList(), this); }
void BonusAura::OnDestroy() { registered_.Leave(); }

engine::Registry<BonusAura>::Walk BonusAura::GetAll() { return BonusAuraList().All(); }

}  // namespace Kestrow
