#include "kestrow/player/PlayerCharacterAnim.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/world/Item.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterAnim);

void PlayerCharacterAnim::Start() {
    PlayerCharacter* c = GetComponent<PlayerCharacter>();
    character_ = c;
    animator_ = GetObject()->GetComponentInChildren<engine::Animator>();
    if (!c) return;
    c->onTriggerAnim.Add(this, [this](const std::string& anim, float) {
        if (engine::Animator* a = animator_.get()) a->SetTrigger(anim);
    });
    if (PlayerCharacterInventory* inv = c->Inventory())
        inv->onTakeItem.Add(this, [this](Item*) {
            if (engine::Animator* a = animator_.get()) a->SetTrigger("Take");
        });
}

void PlayerCharacterAnim::Update() {
    PlayerCharacter* c = character_.get();
    engine::Animator* a = animator_.get();
    if (!c || !a) return;
    a->SetBool("Move", c->IsMoving());
    a->SetBool("Run", c->IsMoving() && glm::length(c->GetMove()) > c->move_speed * 0.9f);
    a->SetFloat("Speed", glm::length(c->GetMoveNormalized()));
    a->SetBool("Sleep", c->IsSleeping());
    a->SetBool("Fish", c->IsFishing());
    a->SetBool("Craft", c->IsBusy() && !c->IsFishing());
    a->SetBool("Swim", c->IsSwimming());
    a->SetBool("Ride", c->IsRiding());
    a->SetBool("Climb", c->IsClimbing());
    if (c->IsDead() && !a->Controller().IsDead()) a->SetTrigger("Death");
}

}  // namespace Kestrow
