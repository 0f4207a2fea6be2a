/*
 * Turns the character's state and events into animator parameters. Awake finds the character and
 * the animator, Start subscribes to the character, inventory, crafting and combat events that fire
 * one-shot triggers, and Update rewrites the bools and movement floats from the current state.
 * Those writes go through three small setters, which drop a call with an empty name or no
 * animator. The static functions at the end hand configured names to callers that hold a character
 * instead of this component.
 */
#include "kestrow/player/PlayerCharacterAnim.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/EquipItem.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/player/PlayerCharacterJump.h"
#include "kestrow/world/Item.h"

namespace Kestrow {
namespace math = engine::math;

KESTROW_REGISTER_COMPONENT(PlayerCharacterAnim);

void PlayerCharacterAnim::Reflect(engine::TypeBuilder& t) {
    t.Field("move_anim", &PlayerCharacterAnim::move_anim)
        .Field("move_side_x", &PlayerCharacterAnim::move_side_x)
        .Field("move_side_z", &PlayerCharacterAnim::move_side_z)
        .Field("attack_anim", &PlayerCharacterAnim::attack_anim)
        .Field("attack_speed", &PlayerCharacterAnim::attack_speed)
        .Field("take_anim", &PlayerCharacterAnim::take_anim)
        .Field("craft_anim", &PlayerCharacterAnim::craft_anim)
        .Field("build_anim", &PlayerCharacterAnim::build_anim)
        .Field("use_anim", &PlayerCharacterAnim::use_anim)
        .Field("damaged_anim", &PlayerCharacterAnim::damaged_anim)
        .Field("death_anim", &PlayerCharacterAnim::death_anim)
        .Field("sleep_anim", &PlayerCharacterAnim::sleep_anim)
        .Field("fish_anim", &PlayerCharacterAnim::fish_anim)
        .Field("dig_anim", &PlayerCharacterAnim::dig_anim)
        .Field("water_anim", &PlayerCharacterAnim::water_anim)
        .Field("hoe_anim", &PlayerCharacterAnim::hoe_anim)
        .Field("ride_anim", &PlayerCharacterAnim::ride_anim)
        .Field("swim_anim", &PlayerCharacterAnim::swim_anim)
        .Field("climb_anim", &PlayerCharacterAnim::climb_anim);
}

// The animator may sit on a child object, so the search covers children. Without one the component
// switches itself off.
void PlayerCharacterAnim::Awake() {
    character_ = GetComponent<PlayerCharacter>();
    animator_ = GetObject()->GetComponentInChildren<engine::Animator>();
    if (!animator_) SetEnabled(false);
}

void PlayerCharacterAnim::Start() {
    if (!character_) character_ = GetComponent<PlayerCharacter>();  // added after this one
    PlayerCharacter* c = character_.get();
    if (!c) return;
    // The trigger name comes with the event here, and the float beside it goes unused. The
    // handlers below read their name field when the event fires, so a name changed later still
    // counts.
    c->onTriggerAnim.Add(this, [this](const std::string& anim, float) { SetAnimTrigger(anim); });
    if (PlayerCharacterInventory* inv = c->Inventory())
        inv->onTakeItem.Add(this, [this](Item*) { SetAnimTrigger(take_anim); });
    if (PlayerCharacterCraft* craft = c->Crafting())
        craft->onBuild.Add(this, [this](Buildable*) { SetAnimTrigger(build_anim); });
    if (PlayerCharacterCombat* combat = c->Combat()) {
        combat->onDamaged.Add(this, [this] { SetAnimTrigger(damaged_anim); });
        combat->onAttack.Add(this, [this](Destructible*, bool ranged) { PlayAttack(ranged); });
    }
}

void PlayerCharacterAnim::SetAnimBool(const std::string& name, bool value) {
    if (engine::Animator* a = animator_.get(); a && !name.empty()) a->SetBool(name, value);
}
void PlayerCharacterAnim::SetAnimFloat(const std::string& name, float value) {
    if (engine::Animator* a = animator_.get(); a && !name.empty()) a->SetFloat(name, value);
}
void PlayerCharacterAnim::SetAnimTrigger(const std::string& name) {
    if (engine::Animator* a = animator_.get(); a && !name.empty()) a->SetTrigger(name);
}

// Sets the speed parameter before firing the trigger, so the attack state can start at the right
// pace. A weapon attack_speed of 1.5 and an attack multiplier of 0.5 give 0.75.
void PlayerCharacterAnim::PlayAttack(bool ranged) {
    PlayerCharacter* c = character_.get();
    if (!c) return;
    if (PlayerCharacterCombat* combat = c->Combat()) SetAnimFloat(attack_speed, combat->GetAttackAnimSpeed());
    const EquipItem* weapon = c->Inventory() ? c->Inventory()->GetEquippedWeaponMesh() : nullptr;
    const std::string* own =
        weapon ? &(ranged ? weapon->attack_ranged_anim : weapon->attack_melee_anim) : nullptr;
    SetAnimTrigger(own && !own->empty() ? *own : attack_anim);
}

void PlayerCharacterAnim::Update() {
    PlayerCharacter* c = character_.get();
    engine::Animator* a = animator_.get();
    if (!c || !a) return;
    TheGame* game = TheGame::Get();
    // The state machine stands still while the player has paused the game.
    a->speed = game && game->IsPausedByPlayer() ? 0.0f : 1.0f;
    // A script pause holds the move and craft bools at false while the other states keep following
    // the character.
    bool script_paused = game && game->IsPausedByScript();
    PlayerCharacterCraft* craft = c->Crafting();
    // Busy counts as crafting unless the character is fishing or sleeping, which have bools of
    // their own.
    bool crafting = (c->IsBusy() && !c->IsFishing() && !c->IsSleeping()) || (craft && craft->IsCrafting());
    SetAnimBool(move_anim, !script_paused && c->IsMoving());
    SetAnimBool(craft_anim, !script_paused && crafting);
    SetAnimBool(sleep_anim, c->IsSleeping());
    SetAnimBool(fish_anim, c->IsFishing());
    SetAnimBool(ride_anim, c->IsRiding());
    SetAnimBool(swim_anim, c->IsSwimming());
    SetAnimBool(climb_anim, c->IsClimbing());

    engine::Vec3 m = c->GetMoveNormalized();
    engine::Vec3 f = c->GetFacing();
    float len = math::Length(engine::Vec3(m.x, 0, m.z));
    // Facing +z and moving along +x at length 1 gives an angle of -pi/2, so move_side_x becomes 1
    // and move_side_z 0. Moving straight back at length 0.5 gives 0 and -0.5. Below 1e-4 there is
    // no direction to measure, and both end near 0.
    float angle = len > 1e-4f ? std::atan2(f.x * m.z - f.z * m.x, f.x * m.x + f.z * m.z) : 0.0f;
    // Signed around the vertical axis, positive to the right of facing.
    SetAnimFloat(move_side_x, -std::sin(angle) * len);
    SetAnimFloat(move_side_z, std::cos(angle) * len);

    // The flag fires the death trigger once per death; without it the trigger would be set again
    // each frame. Being alive clears it, so a revived character can play it again.
    if (c->IsDead() && !death_played_) {
        death_played_ = true;
        SetAnimTrigger(death_anim);
    } else if (!c->IsDead()) {
        death_played_ = false;
    }
}

namespace {
// The member pointer picks the string, so the getters below share one null check. The result is a
// copy that does not depend on the component staying alive.
std::string Field(const PlayerCharacter* c, std::string PlayerCharacterAnim::*field) {
    PlayerCharacterAnim* anim = c ? c->Animation() : nullptr;
    return anim ? anim->*field : std::string();
}
}  // namespace

std::string PlayerCharacterAnim::TakeAnim(const PlayerCharacter* c) {
    return Field(c, &PlayerCharacterAnim::take_anim);
}
std::string PlayerCharacterAnim::UseAnim(const PlayerCharacter* c) {
    return Field(c, &PlayerCharacterAnim::use_anim);
}
std::string PlayerCharacterAnim::DigAnim(const PlayerCharacter* c) {
    return Field(c, &PlayerCharacterAnim::dig_anim);
}
std::string PlayerCharacterAnim::WaterAnim(const PlayerCharacter* c) {
    return Field(c, &PlayerCharacterAnim::water_anim);
}

}  // namespace Kestrow
