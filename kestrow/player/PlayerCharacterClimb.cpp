/*
 * Moves a character up and down ladders in place of its normal movement. Using a ladder's
 * Selectable reaches the climb component, which disables normal movement and snaps the character
 * to one side of the ladder. From then on Step rewrites the position every unpaused frame from the
 * ladder's x and z plus a stored offset, so only the height is free. Input, or a height picked by
 * a floor click, drives that height until an end test or a press leaves the ladder. One timer,
 * zeroed on both mounting and leaving, holds back a leaving press and the next climb.
 */
#include "kestrow/player/PlayerCharacterClimb.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/JoystickMobile.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/PlayerControls.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace math = engine::math;
using engine::Vec3;

KESTROW_REGISTER_COMPONENT(Ladder);
KESTROW_REGISTER_COMPONENT(PlayerCharacterClimb);

namespace {
constexpr float kRelockTime = 0.5f;  // a ladder just left cannot be climbed again sooner
Vec3 PlayerCharacterClimbFlat(Vec3 v) { return {v.x, 0, v.z}; }
}  // namespace

// ---- ladder ----

void Ladder::Reflect(engine::TypeBuilder& t) {
    t.Field("top_jump_offset", &Ladder::top_jump_offset).Field("collide", &Ladder::collide);
}

void Ladder::Awake() {
    select_ = GetComponent<Selectable>();
    if (!collide) collide = GetObject()->GetComponentInChildren<engine::Collider>();
    if (Selectable* s = select_.get()) s->onUse.Add(this, [this](PlayerCharacter* c) { ClimbLadder(c); });
}

void Ladder::Start() {
    // The rays start half a unit above the ladder's origin, so the floor at its foot is not what
    // they measure.
    Vec3 from = GetTransform().Position() + math::kUp * 0.5f;
    Vec3 fwd = GetTransform().Forward();
    engine::RaycastHit hit;
    auto blocked = [&](Vec3 dir) {
        if (!PhysicsTool::RaycastCollision(from, dir, hit)) return false;
        engine::Object* o = hit.GetObject();
        // Hits on the ladder's own colliders do not count as a wall. A hit that gives no object
        // does count.
        return !(o && o->GetTransform().IsChildOf(&GetTransform()));
    };
    front_blocked = blocked(fwd);
    back_blocked = blocked(-fwd);
}

void Ladder::ClimbLadder(PlayerCharacter* character) {
    if (!character) return;
    if (PlayerCharacterClimb* climb = character->Climbing()) climb->Climb(this);
}

engine::Bounds Ladder::GetBounds() const {
    if (engine::Collider* c = collide.get()) return c->GetBounds();
    // Without a collider, the ends come from a default box centred one unit above the origin.
    return engine::Bounds{GetTransform().Position() + Vec3(0, 1, 0), Vec3(0.5f, 1, 0.5f)};
}

// Heights are ignored, and a point exactly level with the ladder counts as in front. With forward
// (0,0,1) and the ladder at the origin, a character at (3,0,-2) gives a dot of -2 and so (0,0,-1).
// A tilted ladder gives a vector shorter than 1, which is why Climb normalizes it.
Vec3 Ladder::GetOffsetDir(const Vec3& pos) const {
    Vec3 fwd = PlayerCharacterClimbFlat(GetTransform().Forward());
    Vec3 to = PlayerCharacterClimbFlat(pos - GetTransform().Position());
    float d = math::Dot(to, fwd);
    return d >= 0 ? fwd : -fwd;
}

bool Ladder::IsSideBlocked(const Vec3& dir) const {
    return math::Dot(dir, GetTransform().Forward()) > 0 ? front_blocked : back_blocked;
}

// ---- climbing ----

void PlayerCharacterClimb::Reflect(engine::TypeBuilder& t) {
    t.Field("climb_speed", &PlayerCharacterClimb::climb_speed)
        .Field("climb_offset", &PlayerCharacterClimb::climb_offset);
}

PlayerCharacter* PlayerCharacterClimb::Character() const { return GetComponent<PlayerCharacter>(); }

void PlayerCharacterClimb::Start() {
    if (PlayerControlsMouse* mouse = PlayerControlsMouse::Get()) {
        mouse->onClickFloor.Add(this, [this](Vec3 p) { OnClickFloor(p); });
    }
}

// Velocity is zeroed so that earlier motion does not pull the character off the ladder. The
// transform is written as well as the body, so code that reads the position straight afterwards,
// as Climb does, sees the new one.
void PlayerCharacterClimb::Place(const Vec3& pos) {
    PlayerCharacter* c = Character();
    if (engine::Rigidbody* body = c ? c->Body() : nullptr) {
        body->MovePosition(pos);
        body->SetVelocity(Vec3(0));
    }
    GetTransform().SetPosition(pos);
}

void PlayerCharacterClimb::Climb(Ladder* ladder) {
    PlayerCharacter* c = Character();
    if (!ladder || !c || climbing_ || !c->IsMovementEnabled() || climb_timer_ <= kRelockTime) return;
    c->StopMove();
    c->DisableMovement();
    c->StopAutoMove();
    Vec3 pos = GetTransform().Position();
    Vec3 d = ladder->GetOffsetDir(pos);
    // The character changes sides only when its own side is blocked and the other is open. With
    // both blocked it stays where it is.
    if (ladder->IsSideBlocked(d) && !ladder->IsSideBlocked(-d)) d = -d;
    current_offset_ = math::Normalized(d) * climb_offset;
    Vec3 lp = ladder->GetTransform().Position();
    // The character keeps its own height when it grabs on. For a ladder at (4,0,6), a height of
    // 1.2 and an offset of (0,0,-0.5), it lands at (4,1.2,5.5).
    Place(Vec3(lp.x, pos.y, lp.z) + current_offset_);
    c->FaceTorward(GetTransform().Position() - current_offset_);
    GetTransform().SetRotation(math::LookRotation(-current_offset_, math::kUp));
    climb_ladder_ = ladder;
    climbing_ = true;
    auto_move_ = false;
    climb_timer_ = 0;
}

void PlayerCharacterClimb::Update() {
    TheGame* game = TheGame::Get();
    if (game && game->IsPaused()) return;
    PlayerControls* controls = PlayerControls::Get(0);
    engine::Vec2 input = controls ? controls->GetMove() : engine::Vec2(0);
    // On a phone the on-screen stick is the move input.
    if (JoystickMobile* stick = JoystickMobile::Get(); stick && stick->IsActive()) input += stick->GetDir();
    bool leave = controls && (controls->IsPressAction() || controls->IsPressJump());
    Step(engine::Time::DeltaTime(), input, leave);
}

void PlayerCharacterClimb::Step(float dt, engine::Vec2 input, bool press_leave) {
    // Runs off the ladder too; otherwise the wait before the next climb would never pass.
    climb_timer_ += dt;
    if (!climbing_) return;
    Ladder* ladder = climb_ladder_.get();
    // The ladder was destroyed during the climb. StopClimb must still run, or the character's
    // movement would stay disabled.
    if (!ladder) {
        StopClimb();
        return;
    }
    Vec3 pos = GetTransform().Position();
    // The whole input length is tested but only y moves the character, so a sideways push cancels
    // an automatic climb and holds it still.
    if (glm::length(input) > 0.1f) {
        move_vect_ = Vec3(0, input.y * climb_speed, 0);
        auto_move_ = false;
    } else if (auto_move_ && std::abs(pos.y - auto_move_height_) > 0.1f) {
        move_vect_ = Vec3(0, (auto_move_height_ > pos.y ? 1.0f : -1.0f) * climb_speed, 0);
    } else {
        move_vect_ = Vec3(0);
    }
    pos += move_vect_ * dt;
    Vec3 lp = ladder->GetTransform().Position();
    Place(Vec3(lp.x, pos.y, lp.z) + current_offset_);
    if (PlayerCharacter* c = Character()) c->FaceTorward(pos - current_offset_);

    engine::Bounds b = ladder->GetBounds();
    bool down = move_vect_.y<-0.1f, up = move_vect_.y> 0.1f;
    PlayerCharacter* c = Character();
    // Climb zeroed the timer, so a press in the first half second on the ladder is ignored. The
    // end tests below need actual vertical motion, so a character resting at the foot stays on the
    // ladder.
    if (press_leave && climb_timer_ > kRelockTime)
        StopClimb();
    else if (down && c && c->IsGrounded())
        StopClimb();
    else if (down && pos.y < b.Min().y)
        StopClimb();
    else if (up && pos.y > b.Max().y)
        StopClimbTop();
}

void PlayerCharacterClimb::OnClickFloor(const Vec3& pos) {
    if (!climbing_) return;
    float y = GetTransform().Position().y;
    // The target is set one unit past the click so that the climb can run off the end. From height
    // 1, a click on a floor at 4 aims for 5; on a ladder whose top is at 4, Step passes the top
    // and calls StopClimbTop.
    auto_move_ = true;
    if (pos.y > y)
        auto_move_height_ = pos.y + 1;
    else if (pos.y < y)
        auto_move_height_ = pos.y - 1;
    else
        auto_move_height_ = pos.y;
}

void PlayerCharacterClimb::StopClimb() {
    if (!climbing_) return;
    Ladder* ladder = climb_ladder_.get();
    climb_ladder_.reset();
    PlayerCharacter* c = Character();
    if (c) {
        c->EnableMovement();
        c->StopMove();
        if (ladder) c->FaceTorward(ladder->GetTransform().Position());
    }
    climbing_ = false;
    auto_move_ = false;
    move_vect_ = Vec3(0);
    // Starts the wait that Climb checks before it accepts another ladder.
    climb_timer_ = 0;
}

void PlayerCharacterClimb::StopClimbTop() {
    if (!climbing_) return;
    Vec3 o(0);
    // The jump is worked out before StopClimb, which clears the ladder reference.
    if (Ladder* ladder = climb_ladder_.get()) {
        Vec3 away = -ladder->GetOffsetDir(GetTransform().Position());
        // Turns the offset so that its z points from the character across the ladder. With the
        // default (0,0.5,1) and a climb_offset of 0.5, a character at z -0.5 facing a ladder at z
        // 0 ends at z 0.5, half a unit higher.
        o = math::LookRotation(away, math::kUp) * ladder->top_jump_offset;
    }
    StopClimb();
    Place(GetTransform().Position() + o);
}

}  // namespace Kestrow
