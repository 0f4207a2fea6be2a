/*
 * Runs a trap that is either set or triggered, with a clock of real seconds since it was last
 * armed. A collider entering is matched against the target group and passed to Trigger, which
 * springs the trap, swaps the models, wears the construction and hurts the creature. The trap then
 * stays triggered until Activate is called.
 */
#include "kestrow/world/Trap.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/BuiltConstructionData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(Trap);

void Trap::Reflect(engine::TypeBuilder& t) {
    t.Field("damage", &Trap::damage)
        .Field("target_group", &Trap::target_group)
        .Field("active_model", &Trap::active_model)
        .Field("triggered_model", &Trap::triggered_model);
}

void Trap::Start() { ShowModels(); }

void Trap::Update() { Tick(engine::Time::UnscaledDeltaTime()); }

void Trap::OnTriggerEnter(engine::Collider& other) {
    if (triggered_) return;
    // The collider may sit on a child of the creature, so the search goes up the parents.
    Character* creature = other.GetObject()->GetComponentInParent<Character>();
    if (!creature) return;
    if (target_group) {
        Selectable* s = creature->GetObject()->GetComponent<Selectable>();
        if (!s || !s->HasGroup(target_group)) return;
    }
    Trigger(creature);
}

void Trap::Trigger(Character* triggerer) {
    // The comparison includes the limit, so the trap still holds at exactly 2 seconds. A refused
    // creature is not remembered: one that enters at 1.5 seconds must enter again to be caught.
    if (triggered_ || trigger_timer_ <= kArmDelay) return;
    triggered_ = true;
    ShowModels();
    if (Construction* c = GetComponent<Construction>();
        c && c->data && c->data->durability_type == DurabilityType::UsageCount)
        if (PlayerData* pdata = PlayerData::Get())
            if (BuiltConstructionData* rec = pdata->GetConstructed(c->GetUID())) rec->durability -= 1;
    if (triggerer)
        if (Destructible* d = triggerer->GetObject()->GetComponentInParent<Destructible>())
            d->TakeDamage(damage);
}

void Trap::Activate() {
    // Calling this on a trap that is still set does nothing, so it cannot restart the arming
    // delay.
    if (!triggered_) return;
    triggered_ = false;
    trigger_timer_ = 0;
    ShowModels();
}

void Trap::ShowModels() {
    if (active_model) active_model->SetActive(!triggered_);
    if (triggered_model) triggered_model->SetActive(triggered_);
}

}  // namespace Kestrow
