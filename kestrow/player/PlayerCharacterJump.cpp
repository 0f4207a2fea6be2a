/*
 * Gives an upward fall vector once per jump and counts down a timer that bars a second jump until
 * it runs out.
 */
#include "kestrow/player/PlayerCharacterJump.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(PlayerCharacterJump);

void PlayerCharacterJump::Reflect(engine::TypeBuilder& t) {
    t.Field("jump_power", &PlayerCharacterJump::jump_power)
        .Field("jump_duration", &PlayerCharacterJump::jump_duration);
}

void PlayerCharacterJump::Update() {
    TheGame* game = TheGame::Get();
    PlayerCharacter* c = GetComponent<PlayerCharacter>();
    if ((game && game->IsPaused()) || (c && c->IsDead())) return;
    // The timer runs on below zero, which is harmless because IsJumping only tests for a value
    // above 0.
    jump_timer_ -= engine::Time::DeltaTime();
}

void PlayerCharacterJump::Jump() {
    PlayerCharacter* c = GetComponent<PlayerCharacter>();
    if (!c || IsJumping()) return;
    if (!c->IsGrounded() || c->IsBusy() || c->IsRiding() || c->IsSwimming()) return;
    c->SetFallVect(engine::Vec3(0, jump_power, 0));
    // Set before onJump fires, so listeners already see IsJumping as true.
    jump_timer_ = jump_duration;
    onJump();
}

}  // namespace Kestrow
