/*
 * Lets a player mount an animal and steer it, by swapping the animal's movement settings for the
 * length of the ride. Awake saves the normal settings, SetRider puts the riding ones in place and
 * switches the AnimalWild component off, and StopRide undoes both. During a ride, Update turns
 * control input into direct movement, while the mouse callbacks hooked up in Start move the animal
 * by click or hold. The registry serves the static searches over the animals.
 */
#include "kestrow/world/AnimalRide.h"
#include "engine/render/MeshRenderer.h"

#include "engine/anim/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/JoystickMobile.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterRide.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace math = engine::math;
using engine::Vec3;

namespace {
engine::Registry<AnimalRide>& AnimalRideList() {
    static engine::Registry<AnimalRide> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(AnimalRide);

void AnimalRide::Reflect(engine::TypeBuilder& t) {
    t.Field("ride_speed", &AnimalRide::ride_speed)
        .Field("ride_root", &AnimalRide::ride_root)
        .Field("use_navmesh", &AnimalRide::use_navmesh);
}

engine::Registry<AnimalRide>::Walk AnimalRide::GetAll() { return AnimalRideList().All(); }

void AnimalRide::Awake() {
    registered_.Join(AnimalRideList(), this);
    character_ = GetComponent<Character>();
    wild_ = GetComponent<AnimalWild>();
    animator_ = GetObject()->GetComponentInChildren<engine::Animator>(true);
    if (Character* c = character_.get()) {
        // Saved once, before a ride can change them. StopRide restores these values, so a change
        // made to the character after this point is lost at the next dismount.
        regular_speed_ = c->move_speed;
        default_avoid_ = c->avoid_obstacles;
        default_navmesh_ = c->use_navmesh;
    }
    engine::Ref<AnimalRide> self(this);
    if (Destructible* d = GetComponent<Destructible>())
        d->onDeath.Add(this, [self] {
            AnimalRide* r = self.get();
            if (r && r->animator_) r->animator_->SetTrigger("Death");
        });
}

void AnimalRide::Start() {
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    // The flag keeps a repeated Start from subscribing twice, which would double each command. It
    // stays false while there is no mouse, so a later Start could still subscribe.
    if (!mouse || subscribed_) return;
    subscribed_ = true;
    engine::Ref<AnimalRide> self(this);
    mouse->onClickFloor.Add(this, [self](Vec3 pos) {
        if (AnimalRide* r = self.get()) r->OnClickFloor(pos);
    });
    mouse->onClickObject.Add(this, [self](Selectable* s, Vec3) {
        if (AnimalRide* r = self.get()) r->OnClickObject(s);
    });
    mouse->onHold.Add(this, [self](Vec3 pos) {
        if (AnimalRide* r = self.get()) r->OnHold(pos);
    });
    mouse->onRightClick.Add(this, [self](Vec3) {
        // Unlike the other mouse commands, dismounting does not depend on the rider's interaction
        // type.
        if (AnimalRide* r = self.get(); r && r->rider_) r->RemoveRider();
    });
}

void AnimalRide::OnDestroy() { registered_.Leave(); }

// ---- ride ----

void AnimalRide::SetRider(PlayerCharacter* player) {
    // A mount that already has a rider ignores a second one until StopRide clears the first.
    if (!player || rider_) return;
    rider_ = player;
    if (AnimalWild* w = wild_.get()) w->Wake();
    if (Character* c = character_.get()) {
        c->move_speed = ride_speed;
        c->avoid_obstacles = false;
        // The value on the right is this component's own riding setting; the character's normal
        // one was saved in Awake.
        c->use_navmesh = use_navmesh;
        c->Stop();
    }
    if (AnimalWild* w = wild_.get()) {
        // The current action is stopped before the component is switched off, so the order of
        // these two calls matters.
        w->StopAction();
        w->SetEnabled(false);
    }
}

void AnimalRide::StopRide() {
    if (!rider_) return;
    // Cleared first, so a nested or repeated call returns at the check above and the settings are
    // restored only once per ride.
    rider_.reset();
    if (Character* c = character_.get()) {
        c->move_speed = regular_speed_;
        c->avoid_obstacles = default_avoid_;
        c->use_navmesh = default_navmesh_;
    }
    StopMove();
    if (AnimalWild* w = wild_.get()) w->SetEnabled(true);
}

void AnimalRide::RemoveRider() {
    PlayerCharacter* p = rider_.get();
    if (!p) return;
    // The rider's side ends the ride and calls back StopRide.
    if (PlayerCharacterRide* ride = p->Riding()) ride->StopRide();
    // Needed when the player has no riding component and so nothing calls back. After a callback
    // the rider is already gone and this does nothing.
    StopRide();
}

void AnimalRide::StopMove() {
    if (Character* c = character_.get()) c->Stop();
    if (engine::Animator* anim = animator_.get()) {
        // Reset here rather than left to Update, which returns early while the game is paused or
        // the animal is dead.
        anim->SetBool("Move", false);
        anim->SetBool("Run", false);
    }
}

void AnimalRide::Update() {
    Character* c = character_.get();
    if (TheGame::IsGamePaused() || !c || IsDead()) return;
    if (PlayerCharacter* p = rider_.get()) {
        Vec3 dir(0);
        if (PlayerControls* controls = PlayerControls::Get(p->player_id))
            dir = Vec3(controls->GetMove().x, 0, controls->GetMove().y);
        JoystickMobile* joystick = JoystickMobile::Get();
        // An active joystick replaces the direction from the controls; the two are not added.
        if (joystick && joystick->IsActive()) dir = Vec3(joystick->GetDir().x, 0, joystick->GetDir().y);
        // Input is relative to the view, so the camera's facing turns it into a world direction.
        if (TheCamera* cam = TheCamera::Get()) dir = cam->GetFacingRotation() * dir;
        // The threshold below applies after scaling by speed: with a ride_speed of 5, an input of
        // 0.01 gives 0.05 and is ignored, while 0.1 gives 0.5 and moves the animal. With no input
        // the character is stopped only when stuck, so a move started by a click carries on.
        dir *= ride_speed;
        if (math::Length(dir) > 0.1f)
            c->DirectMoveToward(dir);
        else if (c->IsStuck())
            c->Stop();
    }
    if (engine::Animator* anim = animator_.get(); anim && anim->Enabled()) {
        // Set with or without a rider; both flags follow the same test, so Move and Run switch
        // together.
        anim->SetBool("Move", c->IsMoving());
        anim->SetBool("Run", c->IsMoving());
    }
}

bool AnimalRide::CommandsRider() const {
    // False without a rider, so clicks in the world leave an unmounted animal alone.
    const PlayerCharacter* p = rider_.get();
    return p && p->interact_type == PlayerInteractBehavior::MoveAndInteract;
}

void AnimalRide::OnClickFloor(Vec3 pos) {
    if (CommandsRider())
        if (Character* c = character_.get()) c->MoveTo(pos);
}

void AnimalRide::OnClickObject(Selectable* select) {
    if (CommandsRider() && select)
        if (Character* c = character_.get()) c->MoveTo(select->GetPosition());
}

void AnimalRide::OnHold(Vec3 pos) {
    if (CommandsRider() && !TheGame::IsMobile())
        if (Character* c = character_.get()) c->DirectMoveTo(pos);
}

// ---- queries ----

Vec3 AnimalRide::GetRideRoot() const {
    if (const engine::Object* root = ride_root.get()) return root->GetTransform().Position();
    // No authored seat: the rider sits on the top of the body, which rises and falls with the
    // gait, his hips there and his origin below them.
    if (const engine::Animator* anim = animator_.get())
        if (const engine::Transform* body = anim->GetTransform().Find("body"))
            if (const auto* r = body->GetObject()->GetComponent<engine::MeshRenderer>(); r && r->GetMesh()) {
                const engine::Bounds& b = r->GetMesh()->GetBounds();
                // The top is taken in the body's own space and then transformed, so its scale and
                // pose count: a center of 0.5 and an extent of 0.4 give a local height of 0.9. The
                // hip height is subtracted afterwards, straight down in world space.
                const Vec3 top = body->TransformPoint(Vec3(0, b.center.y + b.extents.y, 0));
                return top - Vec3(0, kRiderHipHeight, 0);
            }
    // With neither a seat nor a body mesh, the rider is placed at the animal's origin.
    return GetTransform().Position();
}
Character* AnimalRide::GetCharacter() const { return character_.get(); }
PlayerCharacter* AnimalRide::GetRider() const { return rider_.get(); }
Vec3 AnimalRide::GetMove() const {
    const Character* c = character_.get();
    return c ? c->GetMove() : Vec3(0);
}
Vec3 AnimalRide::GetFacing() const {
    const Character* c = character_.get();
    return c ? c->GetFacing() : GetTransform().Forward();
}
bool AnimalRide::IsMoving() const {
    const Character* c = character_.get();
    return c && c->IsMoving();
}
bool AnimalRide::IsDead() const {
    const Character* c = character_.get();
    // Without a Character the animal counts as not dead, which is why Update tests for a missing
    // one separately.
    return c && c->IsDead();
}

AnimalRide* AnimalRide::GetNearest(Vec3 pos, float range) {
    AnimalRide* best = nullptr;
    // Starts at the range and shrinks with each hit, so an animal exactly at the range is not
    // found and the result is null when none is closer. Ridden and dead animals are considered
    // too; a caller that cares has to check.
    float best_dist = range;
    for (AnimalRide* r : AnimalRideList().All()) {
        float d = math::Distance(r->GetTransform().Position(), pos);
        if (d < best_dist) {
            best = r;
            best_dist = d;
        }
    }
    return best;
}

}  // namespace Kestrow
