/*
 * Flips a door between open and closed each time its Selectable is used, passing the new state to
 * a collider and an animator; Awake must find these parts before Start hooks up the use event.
 */
#include "kestrow/world/Door.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(Door);

void Door::Awake() {
    select_ = GetObject()->GetComponentInChildren<Selectable>(true);
    animator_ = GetObject()->GetComponentInChildren<engine::Animator>(true);
    for (engine::Collider* c : GetObject()->GetComponentsInChildren<engine::Collider>(true))
        if (!c->IsTrigger()) {
            // Only the first solid collider is kept, so existing trigger volumes are never toggled
            // by OnUse.
            collider_ = c;
            break;
        }
}

void Door::Start() {
    if (!select_) return;
    engine::Ref<Door> self(this);
    select_->onUse.Add(this, [self](PlayerCharacter* p) {
        if (Door* d = self.get()) d->OnUse(p);
    });
}

void Door::OnUse(PlayerCharacter*) {
    opened_ = !opened_;
    if (collider_) collider_->SetTrigger(opened_);
    if (animator_) animator_->SetBool("Open", opened_);
}

}  // namespace Kestrow
