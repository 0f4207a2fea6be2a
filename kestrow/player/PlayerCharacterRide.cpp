/*
 * Seats the player on a mount and keeps him there until he leaves or the mount is lost. RideAnimal
 * takes away his own movement and collider, then Update passes the leave press to Step, which
 * seats him again each frame. StopRide undoes those locks and has PutDown place him beside the
 * mount. The riding flag and the mount reference are set and cleared together, and the flag guards
 * against starting or ending a ride twice.
 */
#include "kestrow/player/PlayerCharacterRide.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/AnimalRide.h"

namespace Kestrow {
namespace math = engine::math;
using engine::Vec3;

KESTROW_REGISTER_COMPONENT(PlayerCharacterRide);

PlayerCharacter* PlayerCharacterRide::GetCharacter() const { return GetComponent<PlayerCharacter>(); }

Vec3 PlayerCharacterRide::GetMountPosition() const {
    AnimalRide* m = riding_animal_.get();
    return m ? m->GetRideRoot() : GetTransform().Position();
}

bool PlayerCharacterRide::IsMountMoving() const {
    AnimalRide* m = riding_animal_.get();
    return m && m->IsMoving();
}

void PlayerCharacterRide::RideNearest() {
    // A null result needs no check here, as RideAnimal returns at once on null.
    RideAnimal(AnimalRide::GetNearest(GetTransform().Position(), kMountRange));
}

void PlayerCharacterRide::RideAnimal(AnimalRide* animal) {
    PlayerCharacter* c = GetCharacter();
    // Movement must be enabled at the start, because StopRide enables it again without remembering
    // how it was.
    if (is_riding || !animal || animal->IsDead() || !c || !c->IsMovementEnabled()) return;
    is_riding = true;
    riding_animal_ = animal;
    c->StopMove();
    c->SetBusy(true);
    c->DisableMovement();
    c->DisableCollider();
    SitOn(*animal);
    animal->SetRider(c);
}

void PlayerCharacterRide::SitOn(AnimalRide& animal) {
    Vec3 seat = animal.GetRideRoot();
    Vec3 forward = animal.GetFacing();
    // Only the heading is kept, so a mount tilted on a slope does not tilt the rider.
    forward.y = 0;
    engine::Transform& tr = GetTransform();
    if (PlayerCharacter* c = GetCharacter())
        if (engine::Rigidbody* body = c->Body()) {
            // Body and transform are both moved so they agree, and the speed is cleared so that no
            // earlier motion pulls him off the seat.
            body->MovePosition(seat);
            body->SetVelocity(Vec3(0));
        }
    tr.SetPosition(seat);
    // A facing that is almost vertical leaves next to nothing once flattened: (0.05, 1, 0) has
    // length 0.05, so he keeps his old rotation instead of taking a direction from noise.
    if (math::Length(forward) > 0.1f)
        tr.SetRotation(math::LookRotation(math::Normalized(forward), math::kUp));
}

void PlayerCharacterRide::Update() {
    TheGame* game = TheGame::Get();
    PlayerCharacter* c = GetCharacter();
    if ((game && game->IsPaused()) || !c || c->IsDead() || !is_riding) return;
    PlayerControls* controls = PlayerControls::Get(c->player_id);
    bool leave = controls && c->IsControlsEnabled() &&
                 (controls->IsPressJump() || controls->IsPressAction() || controls->IsPressUICancel());
    Step(leave);
}

void PlayerCharacterRide::Step(bool press_leave) {
    if (!is_riding) return;
    AnimalRide* animal = riding_animal_.get();
    if (!animal || animal->IsDead()) {
        StopRide();
        return;
    }
    // Seated once more even when leaving, because PutDown takes its side step from the rotation
    // set here.
    SitOn(*animal);
    if (press_leave) StopRide();
}

void PlayerCharacterRide::StopRide() {
    if (!is_riding) return;
    AnimalRide* animal = riding_animal_.get();
    // Read before the reference is reset; if the mount is gone, his own position stands in.
    Vec3 beside = animal ? animal->GetTransform().Position() : GetTransform().Position();
    // Cleared before the mount is told, so a call back into StopRide would return at the guard.
    is_riding = false;
    riding_animal_.reset();
    if (animal) animal->StopRide();
    if (PlayerCharacter* c = GetCharacter()) {
        c->SetBusy(false);
        c->EnableMovement();
        c->EnableCollider();
        c->StopMove();
    }
    PutDown(beside);
}

void PlayerCharacterRide::PutDown(Vec3 beside) {
    // A step to the mount's side, onto whatever ground is there, so he never lands inside it
    // or under the terrain.
    Vec3 side = GetTransform().Right();
    // The step is flattened to the horizontal. From a mount at (10, 2, 5) with right at (1, 0, 0),
    // the spot is (11, 2, 5) before the ground search.
    Vec3 spot = beside + Vec3(side.x, 0, side.z) * 1.0f;
    Vec3 ground;
    if (PhysicsTool::FindGroundPosition(spot, 5, ground))
        spot = ground;
    else
        spot.y = std::max(spot.y, beside.y);
    if (PlayerCharacter* c = GetCharacter())
        if (engine::Rigidbody* body = c->Body()) {
            body->MovePosition(spot);
            body->SetVelocity(Vec3(0));
        }
    GetTransform().SetPosition(spot);
}

}  // namespace Kestrow
