#include "kestrow/world/Trap.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/BuiltConstructionData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Lure.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(Trap);

void Trap::Reflect(engine::TypeBuilder& t) {
    t.Field("damage", &Trap::damage)
        .Field("target_group", &Trap::target_group)
        .Field("active_model", &Trap::active_model)
        .Field("triggered_model", &Trap::triggered_model);
}

void Trap::Start() {
    ShowModels();
    // Set down after a long look for a spot, it still waits its arming time from there.
    if (Buildable* b = GetComponent<Buildable>()) {
        engine::Ref<Trap> self(this);
        b->onBuild.Add(this, [self] {
            if (Trap* t = self.get()) t->trigger_timer_ = 0;
        });
    }
}

void Trap::Update() { Tick(engine::Time::UnscaledDeltaTime()); }

void Trap::OnTriggerEnter(engine::Collider& other) {
    if (triggered_ || !other.GetObject()) return;
    Character* creature = other.GetObject()->GetComponentInParent<Character>();
    if (!creature || creature->IsDead()) return;
    // The player's own animals (a pet at his heels) walk over it.
    if (const Destructible* d = creature->GetDestructible(); d && d->target_team == AttackTeam::Ally) return;
    if (target_group) {
        Selectable* s = creature->GetObject()->GetComponent<Selectable>();
        if (!s || !s->HasGroup(target_group)) return;
    }
    Trigger(creature);
}

void Trap::Trigger(Character* triggerer) {
    if (triggered_ || trigger_timer_ <= kArmDelay || Buildable::IsPreview(GetObject())) return;
    triggered_ = true;
    ShowModels();
    if (Construction* c = GetComponent<Construction>();
        c && c->data && c->data->durability_type == DurabilityType::UsageCount)
        if (PlayerData* pdata = PlayerData::Get())
            if (BuiltConstructionData* rec = pdata->GetConstructed(c->GetUID())) rec->durability -= 1;
    if (!triggerer) return;
    engine::Ref<Character> caught(triggerer);
    if (Destructible* d = triggerer->GetObject()->GetComponentInParent<Destructible>()) d->TakeDamage(damage);
    if (Character* c = caught.get(); c && c->IsDead()) HoldCatch(c);
}

void Trap::HoldCatch(Character* caught) {
    engine::Transform& t = caught->GetTransform();
    engine::Vec3 at = GetTransform().Position();
    // On the trap's floor: a trap set down a little above the ground would hide it underneath.
    engine::Vec3 in{at.x, std::max(t.Position().y, at.y), at.z};
    t.SetPosition(in);
    // The body has its own idea of where it is and would put the creature back, or carry it
    // on at the speed it died with.
    if (engine::Rigidbody* body = caught->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vec3(0));
        body->SetKinematic(true);  // the catch holds it: nothing pushes a dead body out
        body->MovePosition(in);
    }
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
    // The bait is out of reach once the door has shut.
    if (Lure* bait = GetComponent<Lure>()) bait->HoldBack(triggered_);
}

}  // namespace Kestrow
