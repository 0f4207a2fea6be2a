// The first forms of the player's sibling components: what the character asks of them.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterClimb.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/player/PlayerCharacterJump.h"
#include "kestrow/player/PlayerCharacterRide.h"
#include "kestrow/player/PlayerCharacterSwim.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/world/Item.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterAttribute);
KESTROW_REGISTER_COMPONENT(PlayerCharacterCombat);
KESTROW_REGISTER_COMPONENT(PlayerCharacterCraft);
KESTROW_REGISTER_COMPONENT(PlayerCharacterJump);
KESTROW_REGISTER_COMPONENT(PlayerCharacterSwim);
KESTROW_REGISTER_COMPONENT(PlayerCharacterClimb);
KESTROW_REGISTER_COMPONENT(PlayerCharacterRide);
KESTROW_REGISTER_COMPONENT(PlayerCharacterAnim);

// ---- attributes ----

void PlayerCharacterAttribute::Reflect(engine::TypeBuilder& t) {
    t.Field("attributes", &PlayerCharacterAttribute::attributes);
}

// The character is looked up on first use and then kept, so this also works before Awake has run
// or when the character is added after this component. A failed lookup is tried again on the next
// call, and the result can still be null.
PlayerCharacter* PlayerCharacterAttribute::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}
// Same lookup on first use as in PlayerCharacterAttribute, so callers must allow for null here
// too.
PlayerCharacter* PlayerCharacterCombat::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}
// Crafting finds its character in the same way, with Awake only filling the reference early.
PlayerCharacter* PlayerCharacterCraft::GetCharacter() const {
    if (!character_) character_ = GetComponent<PlayerCharacter>();
    return character_.get();
}

void PlayerCharacterAttribute::Awake() { character_ = GetComponent<PlayerCharacter>(); }

void PlayerCharacterAttribute::Start() {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    if (!d) return;
    // Start values go only to attributes the player's record lacks, so a loaded game keeps its
    // saved values. Null entries in the list are skipped.
    for (const AttributeData* a : attributes)
        if (a && !d->HasAttribute(a->type)) d->SetAttributeValue(a->type, a->start_value, a->max_value);
}

// The first entry of a type wins, so a second entry with the same type never supplies the maximum.
// Null means the type is not set up on this player, which the setters below treat as a reason to
// do nothing.
const AttributeData* PlayerCharacterAttribute::GetAttribute(AttributeType type) const {
    for (const AttributeData* a : attributes)
        if (a && a->type == type) return a;
    return nullptr;
}

float PlayerCharacterAttribute::GetAttributeValue(AttributeType type) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    // Without a player record the value reads as 0, which a caller can't tell from an attribute
    // that has run down.
    return d ? d->GetAttributeValue(type) : 0;
}

float PlayerCharacterAttribute::GetAttributeMax(AttributeType type) const {
    const AttributeData* a = GetAttribute(type);
    // 100 stands in for a type that is not in the list, so a caller that divides by the maximum
    // still gets a usable number.
    return a ? a->max_value : 100;
}

void PlayerCharacterAttribute::SetAttribute(AttributeType type, float value) {
    PlayerCharacter* c = GetCharacter();
    // A type missing from the list is ignored, so the fallback of 100 is never stored from here.
    // The value is not limited in this method; the maximum is handed over along with it.
    if (PlayerCharacterData* d = c ? c->Data() : nullptr; d && GetAttribute(type))
        d->SetAttributeValue(type, value, GetAttributeMax(type));
}

void PlayerCharacterAttribute::AddAttribute(AttributeType type, float value) {
    PlayerCharacter* c = GetCharacter();
    // Takes a change rather than a new value, under the same conditions as SetAttribute: a player
    // record and a listed type.
    if (PlayerCharacterData* d = c ? c->Data() : nullptr; d && GetAttribute(type))
        d->AddAttributeValue(type, value, GetAttributeMax(type));
}

float PlayerCharacterAttribute::GetSpeedMult() const { return 1.0f; }

float PlayerCharacterAttribute::GetBonusEffectTotal(BonusType type) const {
    PlayerCharacter* c = GetCharacter();
    PlayerCharacterData* d = c ? c->Data() : nullptr;
    // Timed bonuses are read from the player's record, and without one the total is 0.
    return d ? d->GetTotalTimedBonus(type) : 0;
}

// ---- combat ----

void PlayerCharacterCombat::Reflect(engine::TypeBuilder& t) {
    t.Field("attack_type", &PlayerCharacterCombat::attack_type).Field("attack_range", &PlayerCharacterCombat::attack_range);
}

void PlayerCharacterCombat::Awake() { character_ = GetComponent<PlayerCharacter>(); }

bool PlayerCharacterCombat::CanAttack(engine::Object*) const { return false; }
bool PlayerCharacterCombat::CanAutoAttack(engine::Object*) const { return false; }
bool PlayerCharacterCombat::IsAttackTargetInRange(engine::Object*) const { return false; }
engine::Object* PlayerCharacterCombat::FindAutoAttackTarget(const engine::Vec3&, float) const { return nullptr; }
void PlayerCharacterCombat::Attack(engine::Object*) {}
void PlayerCharacterCombat::Attack() {}

// ---- crafting ----

void PlayerCharacterCraft::Awake() { character_ = GetComponent<PlayerCharacter>(); }

// ---- jumping, riding ----

void PlayerCharacterJump::Reflect(engine::TypeBuilder& t) {
    t.Field("jump_power", &PlayerCharacterJump::jump_power).Field("jump_duration", &PlayerCharacterJump::jump_duration);
}

void PlayerCharacterJump::Update() {
    // Stops at exactly 0: with 0.03 left and a frame of 0.05, the result is 0 and not -0.02.
    // IsJumping is false from then on.
    if (jump_timer_ > 0) jump_timer_ = std::max(0.0f, jump_timer_ - engine::Time::deltaTime());
}

void PlayerCharacterJump::Jump() {
    PlayerCharacter* c = GetComponent<PlayerCharacter>();
    // The IsJumping test keeps a repeated press from setting the fall vector and the timer again
    // during a jump.
    if (!c || IsJumping() || !c->IsGrounded() || c->IsBusy() || !c->IsMovementEnabled()) return;
    c->SetFallVect(engine::Vec3(0, jump_power, 0));
    jump_timer_ = jump_duration;
}

void PlayerCharacterSwim::Reflect(engine::TypeBuilder& t) { t.Field("swim_speed", &PlayerCharacterSwim::swim_speed); }

engine::Vec3 PlayerCharacterRide::GetMountPosition() const {
    engine::Object* m = mount.get();
    // Falls back to the player's own position when there is no mount, so callers always get a
    // usable point.
    return m ? m->transform().position() : transform().position();
}

// ---- animation ----

void PlayerCharacterAnim::Start() {
    PlayerCharacter* c = GetComponent<PlayerCharacter>();
    character_ = c;
    // The animator may sit on a child object. It can also be absent, so the handlers and Update
    // test it each time they use it.
    animator_ = object()->GetComponentInChildren<engine::Animator>();
    if (!c) return;
    // The trigger name comes from whoever raises the event and is passed on unchanged; the number
    // sent with it is not used.
    c->onTriggerAnim.Add(this, [this](const std::string& anim, float) {
        if (engine::Animator* a = animator_.get()) a->SetTrigger(anim);
    });
    // Hooked only if the inventory exists by now; one added later would not play the take
    // animation. The event marks the beginning of a take, so the animation starts along with it.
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
    // Running means moving faster than nine tenths of move_speed. With a move_speed of 4 the limit
    // is 3.6, so 3.5 counts as walking and 3.8 as running.
    a->SetBool("Run", c->IsMoving() && glm::length(c->GetMove()) > c->move_speed * 0.9f);
    a->SetFloat("Speed", glm::length(c->GetMoveNormalized()));
    a->SetBool("Sleep", c->IsSleeping());
    a->SetBool("Fish", c->IsFishing());
    // Fishing is left out so that a busy player with a line out doesn't show the crafting pose
    // over the fishing one.
    a->SetBool("Craft", c->IsBusy() && !c->IsFishing());
    a->SetBool("Swim", c->IsSwimming());
    a->SetBool("Ride", c->IsRiding());
    a->SetBool("Climb", c->IsClimbing());
    // The trigger is sent only until the controller reports the dead state; without that test it
    // would be set again on every frame after death.
    if (c->IsDead() && !a->Controller().IsDead()) a->SetTrigger("Death");
}

}  // namespace Kestrow
