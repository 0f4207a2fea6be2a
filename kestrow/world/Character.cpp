/*
 * Runs one creature: commands to move, follow, flee or strike become motion, facing and damage. A
 * command mostly sets targets and flags; Update then refreshes the move target and times the
 * attack, while FixedUpdate steers, applies the motion and notices when the creature is stuck.
 * Both loops share is_moving_, is_attacking_, move_target_ and the target references, and do next
 * to nothing while the creature is idle. Awake gathers components and hooks their events; Start
 * needs sized colliders, so the ground probe and the saved place wait for it. Creation, movement
 * and removal also update the player's save.
 */
#include "kestrow/world/Character.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/CatalogCodecs.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SavedKinds.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/WorldSpawn.h"
#include "kestrow/world/gen/IslandNavigation.h"

namespace Kestrow {
namespace math = engine::math;
using engine::Vec3;

namespace {
// The list is built on first use, so no creature can join it before it exists, whatever order
// static objects are set up in.
engine::Registry<Character>& CharacterList() {
    static engine::Registry<Character> list;
    return list;
}

constexpr float kCharacterSoundRange = 20;
constexpr float kFallOutHeight = -100;
// Compared with stuck_timer_ in StepPhysics. is_stuck_ already turns on after 0.5 seconds, so a
// creature has the time in between to work itself free before its move is dropped.
constexpr float kGiveUpStuck = 3;   // seconds
constexpr float kRestAfter = 0.5f;  // seconds held up without falling

// A creature's blow on the player. His combat owns the rules of taking a hit (armour, the
// hurt animation, death); this is the one place a creature reaches them.
// Through the player's combat: armour, the damage flash, waking him, death.
void HurtPlayer(PlayerCharacter* player, int damage) {
    // A null player is a normal case: DoAttackStrike calls this for every blow that lands, also
    // when the victim is a Destructible.
    if (!player || player->IsDead() || damage <= 0) return;
    if (PlayerCharacterCombat* combat = player->Combat()) combat->TakeDamage(damage);
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Character);
KESTROW_REGISTER_SAVED_KIND(SavedKinds::Of("trained_characters", SavedOrder::kTrainedCharacters,
                                           &PlayerData::trained_characters, &Character::Spawn));

// Binds the tuning values by field name. Runtime state, the members with a trailing underscore,
// stays out of the list.
void Character::Reflect(engine::TypeBuilder& t) {
    t.Field("data", &Character::data)
        .Field("move_enabled", &Character::move_enabled)
        .Field("move_speed", &Character::move_speed)
        .Field("rotate_speed", &Character::rotate_speed)
        .Field("moving_threshold", &Character::moving_threshold)
        .Field("avoid_obstacles", &Character::avoid_obstacles)
        .Field("use_navmesh", &Character::use_navmesh)
        .Field("fall_speed", &Character::fall_speed)
        .Field("slope_angle_max", &Character::slope_angle_max)
        .Field("ground_detect_dist", &Character::ground_detect_dist)
        .Field("ground_layer", &Character::ground_layer)
        .Field("ground_refresh_rate", &Character::ground_refresh_rate)
        .Field("attack_enabled", &Character::attack_enabled)
        .Field("attack_damage", &Character::attack_damage)
        .Field("attack_range", &Character::attack_range)
        .Field("attack_cooldown", &Character::attack_cooldown)
        .Field("attack_windup", &Character::attack_windup)
        .Field("attack_duration", &Character::attack_duration)
        .Field("attack_audio", &Character::attack_audio)
        .Field("follow_distance", &Character::follow_distance);
}

const CraftData* Character::GetCraftData() const { return data; }
Selectable* Character::GetSelectable() const { return selectable_.get(); }
Destructible* Character::GetDestructible() const { return destruct_.get(); }
bool Character::HasTarget() const { return target_.get() != nullptr; }
engine::Object* Character::GetTarget() const { return target_.get(); }
std::string Character::GetUID() const { return UniqueID::IdOf(GetObject()); }

void Character::SetUID(const std::string& uid) {
    UniqueID::SetIdOf(GetObject(), uid);
    uid_ = uid;
    PlayerData* pdata = PlayerData::Get();
    has_record_ = pdata && pdata->GetCharacter(uid);
    // A place far from any real one, so the next RefreshSavedPosition sees a change and writes the
    // position under the new uid even if the creature has not moved.
    saved_pos_ = Vec3(1e9f);
}

std::string Character::GetSubUID(const std::string& tag) const {
    UniqueID* id = GetComponent<UniqueID>();
    return id ? id->GetSubUID(tag) : "";
}

void Character::Awake() {
    Craftable::Awake();
    registered_.Join(CharacterList(), this);
    rigid_ = GetComponent<engine::Rigidbody>();
    selectable_ = GetComponent<Selectable>();
    destruct_ = GetComponent<Destructible>();
    for (engine::Collider* c : GetObject()->GetComponentsInChildren<engine::Collider>(true))
        colliders_.emplace_back(c);
    // Used when the probes favour neither side. The random start keeps a group that meets the same
    // obstacle from all turning the same way.
    avoid_side_ = engine::Random::Value() < 0.5f ? 1.0f : -1.0f;
    facing_ = math::Horizontal(GetTransform().Forward());
    // A creature pointing straight up or down has no horizontal heading to normalize, so it starts
    // with the default forward.
    facing_ = math::Length(facing_) > 0.01f ? math::Normalized(facing_) : math::kForward;
    // A creature that may not move has no use for paths, and RequestPath returns early once this
    // is off.
    use_navmesh = use_navmesh && move_enabled;
    current_scene_ = WorldSpawn::ActiveScene();
    move_target_ = move_target_avoid_ = prev_pos_ = GetTransform().Position();
    // Spread the probes of a herd made in one frame over several frames.
    ground_refresh_timer_ = engine::Random::Range(0.0f, ground_refresh_rate);

    // The callbacks reach the creature through this Ref and test it each time, so an event that
    // fires once the Ref is empty does nothing.
    engine::Ref<Character> self(this);
    if (Destructible* d = destruct_.get()) {
        d->onDamaged.Add(this, [self] {
            if (Character* c = self.get()) c->onDamaged();
        });
        d->onDeath.Add(this, [self] {
            if (Character* c = self.get()) c->OnDeathEvent();
        });
    }
    // Destruction of the Selectable is what clears the creature from the save, through OnRemoved.
    // Death alone, through OnDeathEvent, leaves the records in place.
    if (Selectable* s = selectable_.get()) {
        s->onDestroy.Add(this, [self] {
            if (Character* c = self.get()) c->OnRemoved();
        });
    }
    buildable_ = GetComponent<Buildable>();
    if (Buildable* b = buildable_.get())
        b->onBuild.Add(this, [self] {
            if (Character* c = self.get()) c->OnBuilt();
        });
}

Buildable* Character::GetBuildable() const { return buildable_.get(); }

bool Character::IsBuilding() const {
    const Buildable* b = buildable_.get();
    return b && b->IsBuilding();
}

void Character::OnBuilt() {
    PlayerData* pdata = PlayerData::Get();
    // has_record_ makes this a no-op for a creature that is already in the save, so a repeated
    // build event cannot add a second record.
    if (!data || !pdata || has_record_) return;
    engine::Transform& t = GetTransform();
    TrainedCharacterData* rec =
        pdata->AddCharacter(data->id, WorldSpawn::ActiveScene(), t.Position(), t.Rotation());
    if (!rec) return;
    // The creature takes over the uid of its new record. From here on RefreshSavedPosition has a
    // key to write under.
    SetUID(rec->uid);
    current_scene_ = WorldSpawn::ActiveScene();
    // The piece may have been carried far from where it woke. Without new anchors, IsIdle would
    // see the whole trip as a jump since the last step, and move_target_ would still name the old
    // spot.
    move_target_ = move_target_avoid_ = prev_pos_ = t.Position();
    if (engine::Rigidbody* body = rigid_.get()) body->MovePosition(t.Position());
    DetectGrounded();
}

void Character::Start() {
    // Colliders are sized by now, whatever order the object's components woke in.
    float longest = -1;
    // Keeps the collider with the longest diagonal half-size as the body for the ground and water
    // probes. Extents of (0.3, 0.9, 0.3), length about 0.99, win over (0.5, 0.5, 0.5), length
    // about 0.87. The start value of -1 lets even a collider of size zero be taken.
    for (auto& ref : colliders_) {
        engine::Collider* c = ref.get();
        if (!c) continue;
        engine::Bounds b = c->GetBounds();
        if (math::Length(b.extents) > longest) {
            longest = math::Length(b.extents);
            bounds_extent_ = b.extents;
            bounds_center_offset_ = b.center - GetTransform().Position();
        }
    }
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    uid_ = uid;
    if (pdata && !uid.empty()) {
        // A creature placed in the scene returns with every load, so one that was removed earlier
        // has to be destroyed again here. A spawned creature skips the test, since it exists only
        // because something created it.
        if (!was_spawned && pdata->IsObjectRemoved(uid)) {
            engine::Object::Destroy(GetObject());
            return;
        }
        // The saved place counts only if it belongs to this scene, lies inside the world and has a
        // valid rotation. Otherwise the creature stays where the scene or the spawn put it.
        if (SceneObjectData* rec = pdata->GetSceneObject(uid); rec && rec->scene == current_scene_ &&
                                                               WorldBounds::Contains(rec->pos) &&
                                                               WorldBounds::IsRotation(rec->rot)) {
            GetTransform().SetPositionAndRotation(rec->pos, rec->rot);
            if (engine::Rigidbody* body = rigid_.get()) body->MovePosition(rec->pos);
        }
        has_record_ = pdata->GetCharacter(uid) != nullptr;
    }
    prev_pos_ = GetTransform().Position();
    // A move asked for between creation and the first frame is kept.
    if (!is_moving_) move_target_ = move_target_avoid_ = prev_pos_;
    DetectGrounded();
}

void Character::OnDestroy() {
    // Leaves the registry before the base class tears down, so the static lookups stop returning
    // this creature.
    registered_.Leave();
    Craftable::OnDestroy();
}

// ---- commands ----

void Character::ClearTargets() {
    target_.reset();
    attack_target_.reset();
    attack_player_.reset();
}

// Targets are cleared first because UpdateFollow would otherwise overwrite the destination with
// the target's position in the next frame.
void Character::MoveTo(Vec3 pos) {
    ClearTargets();
    move_target_ = move_target_avoid_ = pos;
    stuck_timer_ = 0;
    is_moving_ = true;
    is_escaping_ = false;
    direct_move_ = false;
    RequestPath();
}

void Character::DirectMoveTo(Vec3 pos) {
    ClearTargets();
    move_target_ = move_target_avoid_ = pos;
    stuck_timer_ = 0;
    is_moving_ = true;
    is_escaping_ = false;
    // Switches off both the path corners in UpdateSteering and the sidestepping in UpdateAvoid, so
    // the creature heads straight for the point.
    direct_move_ = true;
}

void Character::DirectMoveToward(Vec3 dir) {
    // The goal lies one unit ahead, so a caller who wants steady motion has to repeat the call.
    // FindMoveDirection slows the creature over that last unit.
    DirectMoveTo(GetTransform().Position() + math::Normalized(dir));
}

void Character::Follow(engine::Object* target) {
    if (!target) return;
    attack_target_.reset();
    attack_player_.reset();
    // Only target_ is set, with both attack references empty. That is how UpdateFollow tells
    // following from chasing a victim, and why it halts at follow_distance instead of striking
    // range.
    target_ = target;
    move_target_ = move_target_avoid_ = target->GetTransform().Position();
    stuck_timer_ = 0;
    is_moving_ = true;
    is_escaping_ = false;
    direct_move_ = false;
    RequestPath();
}

void Character::Escape(engine::Object* target) {
    if (!target) return;
    attack_target_.reset();
    attack_player_.reset();
    target_ = target;
    Vec3 pos = GetTransform().Position();
    // Mirrors the target through the creature: standing at x = 0 with the target at x = 3, it
    // heads for x = -3. UpdateFollow replaces this point every frame while the target exists.
    move_target_ = pos - (target->GetTransform().Position() - pos);
    stuck_timer_ = 0;
    is_moving_ = true;
    is_escaping_ = true;
    direct_move_ = false;
}

void Character::Attack(PlayerCharacter* target) {
    // A refused attack returns before anything is touched, so the order that was running carries
    // on.
    if (!attack_enabled || !target || target->IsDead()) return;
    // target_ is what UpdateFollow chases, while attack_player_ is who gets hurt. Both must be set
    // for HasAttackTarget to hold, and the other victim kind is cleared so a strike has one
    // receiver.
    target_ = target->GetObject();
    attack_player_ = target;
    attack_target_.reset();
    move_target_ = move_target_avoid_ = target->GetTransform().Position();
    stuck_timer_ = 0;
    is_moving_ = true;
    is_escaping_ = false;
    direct_move_ = false;
    RequestPath();
}

void Character::Attack(Destructible* target) {
    // Besides the checks made for a player, a creature may not pick its own Destructible as a
    // victim.
    if (!attack_enabled || !target || target == destruct_.get() || !target->CanBeAttacked()) return;
    target_ = target->GetObject();
    attack_target_ = target;
    attack_player_.reset();
    move_target_ = move_target_avoid_ = target->GetTransform().Position();
    stuck_timer_ = 0;
    is_moving_ = true;
    is_escaping_ = false;
    direct_move_ = false;
    RequestPath();
}

// Drops the whole order: targets, swing and motion. StopMove only halts the legs and keeps the
// targets, which is why UpdateAttack can use it in the middle of a fight.
void Character::Stop() {
    ClearTargets();
    moving_ = Vec3(0);
    if (engine::Rigidbody* body = rigid_.get()) body->SetVelocity(Vec3(0));
    move_target_ = move_target_avoid_ = GetTransform().Position();
    is_moving_ = is_attacking_ = direct_move_ = is_escaping_ = false;
    stuck_timer_ = 0;
    is_stuck_ = false;
}

void Character::StopMove() {
    move_target_ = move_target_avoid_ = GetTransform().Position();
    moving_ = Vec3(0);
    if (engine::Rigidbody* body = rigid_.get()) body->SetVelocity(Vec3(0));
    is_moving_ = false;
}

void Character::FaceTorward(Vec3 pos) {
    Vec3 d = math::Horizontal(pos - GetTransform().Position());
    // Only the wanted heading changes here; StepPhysics turns the body toward it by at most
    // rotate_speed * dt per step. A point almost on top of the creature gives no direction and is
    // ignored.
    if (math::Length(d) > 0.01f) facing_ = math::Normalized(d);
}

void Character::Kill() {
    // Goes through the Destructible when there is one, so the death event runs with its kill
    // count. Without one the object is simply destroyed.
    if (Destructible* d = destruct_.get())
        d->Kill();
    else if (Selectable* s = selectable_.get())
        s->Destroy(0);
}

// Reverses what OnDeathEvent did to the body and the colliders, then restores the Destructible.
void Character::Reset() {
    StopMove();
    if (engine::Rigidbody* body = rigid_.get()) body->SetKinematic(false);
    for (auto& c : colliders_)
        if (engine::Collider* col = c.get()) col->SetEnabled(true);
    if (Destructible* d = destruct_.get()) d->Reset();
}

// ---- queries ----

bool Character::IsMoving() const {
    // An order to move is not enough: real horizontal speed must exceed the threshold, so a
    // creature that only falls or is still starting up does not count as moving.
    return is_moving_ && math::Length(math::Horizontal(moving_)) > moving_threshold;
}

bool Character::HasReachedMoveTarget() const {
    return math::Distance(GetTransform().Position(), move_target_) < moving_threshold * 2;
}

bool Character::HasReachedMoveTarget(float distance) const {
    return math::Distance(GetTransform().Position(), move_target_) < distance;
}

engine::Object* Character::GetAttackTarget() const {
    if (PlayerCharacter* p = attack_player_.get()) return p->GetObject();
    if (Destructible* d = attack_target_.get()) return d->GetObject();
    return nullptr;
}

bool Character::HasAttackTarget() const {
    return attack_enabled && target_.get() && (attack_target_.get() || attack_player_.get());
}

bool Character::IsAttacking() const {
    // True whenever the victim is within reach, also between swings. The flag is_attacking_ marks
    // the swing itself.
    engine::Object* t = GetAttackTarget();
    if (!HasAttackTarget() || !t) return false;
    return math::Distance(t->GetTransform().Position(), GetTransform().Position()) <
           GetAttackTargetHitRange();
}

float Character::GetAttackTargetHitRange() const {
    // The victim's own size is added, so a large object can be struck from its edge: an
    // attack_range of 1.5 against a hit_range of 2 reaches 3.5 from its centre.
    if (Destructible* d = attack_target_.get()) return attack_range + d->hit_range;
    return attack_range;
}

bool Character::IsDead() const {
    const Destructible* d = destruct_.get();
    return d && d->IsDead();
}

bool Character::IsIdle() const {
    // A body pushed since its last step (by physics, by a shove) wakes up to settle again.
    bool settled = is_grounded_ || fall_speed < 0.01f || resting_ > kRestAfter;
    // The squared limits of 1e-6 mean lengths of 0.001. A body held up by something uncounted
    // keeps a downward moving_, so resting_ has to excuse it or it would never become idle.
    return !is_moving_ && !is_attacking_ && !target_.get() && settled &&
           (math::SqrLength(moving_) < 1e-6f || resting_ > kRestAfter) &&
           math::SqrLength(GetTransform().Position() - prev_pos_) < 1e-6f;
}

bool Character::HasGroup(const GroupData* group) const {
    if (!group) return false;
    if (data) {
        // The catalog entry is asked first; the Selectable can then add groups that belong to this
        // one object.
        for (const GroupData* g : data->groups)
            if (g == group) return true;
    }
    const Selectable* s = selectable_.get();
    return s && s->HasGroup(group);
}

TrainedCharacterData* Character::SaveData() const {
    PlayerData* pdata = PlayerData::Get();
    return pdata ? pdata->GetCharacter(GetUID()) : nullptr;
}

// ---- frame ----

void Character::Update() {
    if (TheGame::IsGamePaused() || IsDead() || IsBuilding()) return;
    if (IsIdle()) return;  // nothing moves, nothing to probe or save
    float dt = engine::Time::DeltaTime();
    // These clocks stand still while the creature is idle, except attack_timer_, which FixedUpdate
    // advances in that case.
    attack_timer_ += dt;
    navmesh_timer_ += dt;
    ground_refresh_timer_ += dt;
    if (ground_refresh_timer_ > ground_refresh_rate) {
        // Restarts slightly off zero so that creatures drift apart instead of probing together:
        // with a rate of 0.2 the next probe comes after 0.18 to 0.22 seconds.
        ground_refresh_timer_ = engine::Random::Range(-0.02f, 0.02f);
        DetectGrounded();
        if (avoid_obstacles) DetectFronted();  // the rays only serve the avoidance
    }
    RefreshSavedPosition();
    // Ends a plain move. With a target the halt belongs to UpdateFollow, because a Stop here would
    // also drop the target.
    if (is_moving_ && !target_.get() && HasReachedMoveTarget()) Stop();
    // The target's current position is taken first, so UpdateAttack already knows whether the
    // creature has halted in reach or must chase again.
    UpdateFollow();
    UpdateAttack();
    UpdateAvoid(dt);
}

void Character::FixedUpdate() {
    if (TheGame::IsGamePaused() || !move_enabled || IsDead() || IsBuilding()) return;
    if (IsIdle()) {
        // The cooldown still runs, so a creature that stood still strikes at once.
        attack_timer_ += engine::Time::FixedDeltaTime();
        if (math::SqrLength(moving_) > 0) {  // came to rest pressing on something
            moving_ = Vec3(0);
            if (engine::Rigidbody* body = rigid_.get(); body && !body->IsKinematic())
                body->SetVelocity(Vec3(0));
        }
        return;
    }
    StepPhysics(engine::Time::FixedDeltaTime());
}

void Character::StepPhysics(float dt) {
    UpdateSteering();
    Vec3 d = FindMoveDirection();
    // Closes a share of the gap each step: at dt 0.02 that is a fifth, so from rest toward a speed
    // of 5 it goes 1, 1.8, 2.44. The cap of 1 keeps a long step from overshooting.
    moving_ = math::Lerp(moving_, d, std::min(1.0f, 10 * dt));
    // The blend above only approaches zero, so it is snapped there; IsIdle and FixedUpdate test
    // for a standstill.
    if (math::SqrLength(moving_) < 1e-8f) moving_ = Vec3(0);
    engine::Transform& tr = GetTransform();
    // A kinematic body (a bird) is moved by hand; physics moves the others.
    engine::Rigidbody* body = rigid_.get();
    if (body && !body->IsKinematic())
        body->SetVelocity(moving_);
    else
        tr.SetPosition(tr.Position() + moving_ * dt);

    // Below the threshold the old heading stays, so a standing creature keeps facing what
    // FaceTorward chose. The threshold test also comes before the normalizing, which needs a
    // horizontal length.
    if (IsMoving() && !IsDead()) facing_ = math::Normalized(math::Horizontal(moving_));
    engine::Quat next =
        math::RotateTowards(tr.Rotation(), math::LookRotation(facing_, math::kUp), rotate_speed * dt);
    if (body && !body->IsKinematic())
        body->MoveRotation(next);
    else
        tr.SetRotation(next);

    Vec3 pos = tr.Position();
    if (pos.y < kFallOutHeight) {
        // Fell out of the world: gone, with nothing left behind.
        if (Destructible* d = destruct_.get())
            d->KillNoLoot();
        else if (Selectable* s = selectable_.get())
            s->Destroy(0);
        return;
    }
    // A smoothed step vector. Jitter back and forth against a wall cancels out in it, where single
    // step lengths would look like progress.
    move_average_ = math::Lerp(move_average_, pos - prev_pos_, std::min(1.0f, 2 * dt));
    prev_pos_ = pos;
    // Less than a quarter of the expected step counts as stuck: at speed 4 and dt 0.02 a full step
    // is 0.08, so the limit is 0.02. The timer runs back down instead of resetting, so one lucky
    // step does not wipe out what has built up.
    if (is_moving_ && math::Length(move_average_) < move_speed * dt * 0.25f)
        stuck_timer_ += dt;
    else
        stuck_timer_ = std::max(0.0f, stuck_timer_ - dt);
    is_stuck_ = is_moving_ && stuck_timer_ > 0.5f;
    // Stuck for good with nothing to follow (a shore, a rock): the move is given up, so a body
    // nobody drives any more comes to rest.
    if (is_stuck_ && !target_.get() && stuck_timer_ > kGiveUpStuck) Stop();
    // Held up by something the ground probe does not count: resting, not falling for ever.
    resting_ = !is_grounded_ && std::abs(pos.y - fall_y_) < 1e-3f ? resting_ + dt : 0;
    fall_y_ = pos.y;
}

void Character::UpdateSteering() {
    if (IsDead()) return;
    Vec3 pos = GetTransform().Position();
    // Starts from the plain goal each step; the branches below replace it with a path corner or a
    // sidestep.
    move_target_avoid_ = move_target_;
    if (use_navmesh) {
        if (follow_path_ && !direct_move_ && is_moving_ &&
            path_index_ < static_cast<int>(nav_paths_.size())) {
            move_target_avoid_ = nav_paths_[static_cast<size_t>(path_index_)];
            // A corner counts as reached within twice the threshold, measured flat so that height
            // differences do not hold the creature at it. After the last corner it heads for the
            // goal itself.
            if (math::Length(math::Horizontal(move_target_avoid_ - pos)) < moving_threshold * 2) {
                path_index_++;
                move_target_avoid_ = path_index_ < static_cast<int>(nav_paths_.size())
                                         ? nav_paths_[static_cast<size_t>(path_index_)]
                                         : move_target_;
            }
        }
        if (is_moving_ && !direct_move_) {
            // Asks for a new path once the old path's end and the present goal lie in clearly
            // different directions. A dot product of 0.7 is about 45 degrees, so small movements
            // of a target keep the path, and RequestPath limits the rate.
            Vec3 a = math::Horizontal(path_destination_ - pos), b = math::Horizontal(move_target_ - pos);
            if (math::Length(a) > 0.01f && math::Length(b) > 0.01f &&
                math::Dot(math::Normalized(a), math::Normalized(b)) < 0.7f)
                RequestPath();
        }
        // A failed path walks straight at the destination.
        if (!follow_path_) move_target_avoid_ = move_target_;
    } else if (is_moving_ && !direct_move_ && avoid_obstacles && math::Distance(move_target_, pos) > 1) {
        // Turns the whole offset to the goal about the up axis and keeps its length: with the goal
        // 4 ahead and an angle of 90, the creature steers for a point 4 to the side. Within one
        // unit of the goal it walks straight in.
        move_target_avoid_ = pos + math::AngleAxis(avoid_angle_, math::kUp) * (move_target_ - pos);
    }
}

Vec3 Character::FindMoveDirection() const {
    // A fall_speed of about zero marks a creature that ignores gravity: it keeps the vertical part
    // of its heading and skips the water, slope and ground rules.
    bool no_fall = fall_speed < 0.01f;
    Vec3 pos = GetTransform().Position();
    Vec3 v(0);
    if (!IsDead() && is_moving_) {
        Vec3 to = move_target_avoid_ - pos;
        if (!no_fall) to.y = 0;
        // Slows the arrival over the last unit: 0.25 away with a move_speed of 4 gives 1. The
        // distance is taken to the final goal, not the current corner, so corners on the way do
        // not brake.
        float len = std::min(math::Length(move_target_ - pos), 1.0f);
        v = math::ClampMagnitude(math::Normalized(to) * len, 1) * move_speed;
        if (!no_fall && IntoDeepWater(v)) v = Vec3(0);
    }
    if (!no_fall) {
        Vec3 fwd = GetTransform().Forward();
        // Facing uphill on ground steeper than slope_angle_max cancels the walk. Falling is added
        // afterwards, so the creature can still drop.
        if (math::Dot(fwd, ground_normal_) < -0.1f &&
            math::Angle(ground_normal_, math::kUp) > slope_angle_max)
            v = Vec3(0);
        if (!is_grounded_) v += Vec3(0, -fall_speed, 0);
    }
    if (no_fall || !is_grounded_) return v;
    if (v.y < 0) v.y = 0;
    float len = math::Length(v);
    // Lays the velocity along the slope and restores its length, so walking uphill is no slower
    // than walking on the flat.
    if (len > 1e-5f) v = math::Normalized(math::ProjectOnPlane(v, ground_normal_)) * len;
    return v;
}

// Walkers keep out of water deeper than they can wade, as the player does: a creature fleeing
// towards the shore stops there instead of running out to sea.
bool Character::IntoDeepWater(Vec3 dir) const {
    const IslandNavigation* nav = IslandNavigation::Main();
    Vec3 step = math::Horizontal(dir);
    if (!nav || math::Length(step) < 1e-4f) return false;
    Vec3 pos = GetTransform().Position();
    // Samples just beyond the wider half of the body: with an extent of 0.5 the point lies 0.75
    // ahead.
    Vec3 ahead = pos + math::Normalized(step) * (std::max(bounds_extent_.x, bounds_extent_.z) + 0.25f);
    float depth = nav->WaterDepth(ahead.x, ahead.z);
    // Both tests are needed. A creature already standing in water 2 deep may walk toward 1.5 even
    // if it wades only 1, because that leads out; with the first test alone it would be trapped.
    return depth > nav->wade_depth && depth > nav->WaterDepth(pos.x, pos.z);
}

void Character::DetectGrounded() {
    if (fall_speed < 0.01f) {
        is_grounded_ = true;
        return;
    }
    Vec3 pos = GetTransform().Position();
    // The height comes from the origin plus half the body height, not from the collider's centre.
    // With a half height of 0.9 and ground_detect_dist 0.1, the length of 1.0 ends 0.1 below the
    // origin.
    Vec3 center{pos.x + bounds_center_offset_.x, pos.y + bounds_extent_.y, pos.z + bounds_center_offset_.z};
    float dist = 0;
    Vec3 normal = math::kUp;
    bool hit =
        PhysicsTool::DetectGround(GetTransform(), center, bounds_extent_.y + ground_detect_dist,
                                  (bounds_extent_.x + bounds_extent_.z) / 2, ground_layer, dist, normal);
    ground_normal_ = normal;
    // Ground that is too steep counts as no ground, so FindMoveDirection adds the fall speed and
    // the creature does not stand on it.
    is_grounded_ = hit && math::Angle(normal, math::kUp) <= slope_angle_max;
}

void Character::DetectFronted() {
    is_fronted_ = is_fronted_left_ = is_fronted_right_ = false;
    front_dist_ = 0;
    Destructible* d = destruct_.get();
    float range = d ? d->hit_range : 1;
    Vec3 start = d ? d->GetCenter() : GetTransform().Position() + Vec3(0, 0.1f, 0);
    Vec3 dir = math::Horizontal(move_target_avoid_ - start);
    // Already at the steering point there is no direction left, so the probes look along the
    // facing.
    if (math::Length(dir) < 0.01f) dir = facing_;
    dir = math::Normalized(dir) * (2 * range);
    engine::Object* target = target_.get();
    float sum = 0;
    int hits = 0;
    bool blocked[3] = {false, false, false};
    // Straight ahead, left and right; the index decides which flag is set further down.
    const float angles[3] = {0, -45, 45};
    for (int i = 0; i < 3; ++i) {
        engine::RaycastHit hit;
        if (!PhysicsTool::RaycastCollision(start, math::AngleAxis(angles[i], math::kUp) * dir, hit)) continue;
        engine::Object* o = hit.GetObject();
        if (o && o->GetTransform().IsChildOf(&GetTransform())) continue;  // our own collider
        sum += hit.distance;
        hits++;
        // A hit on the target is no obstacle, or the creature would swerve away from what it is
        // chasing. Its distance still enters the average.
        blocked[i] = !target || !o || !o->GetTransform().IsChildOf(&target->GetTransform());
    }
    front_dist_ = hits > 0 ? sum / static_cast<float>(hits) : 0;
    is_fronted_left_ = blocked[1];
    is_fronted_right_ = blocked[2];
    is_fronted_ = blocked[0] || blocked[1] || blocked[2];
}

void Character::UpdateAvoid(float dt) {
    if (!avoid_obstacles || direct_move_) return;
    bool center = is_fronted_ && !is_fronted_left_ && !is_fronted_right_;
    // Turns away from the blocked side: +1 steers right and -1 left, matching the sign of the
    // probe angles.
    if (is_fronted_left_ && !is_fronted_right_) avoid_side_ = 1;
    if (is_fronted_right_ && !is_fronted_left_) avoid_side_ = -1;
    if (is_fronted_left_ && is_fronted_right_ && !center && target_.get()) {
        // Blocked on both sides, it goes round on the side where the target lies, or the opposite
        // side when fleeing. With the target nearly straight ahead or behind, the old side stays,
        // which prevents flipping to and fro.
        Vec3 d = math::Normalized(
            math::Horizontal(target_->GetTransform().Position() - GetTransform().Position()));
        if (is_escaping_) d = -d;
        float side = math::Dot(d, GetTransform().Right());
        if (std::abs(side) > 0.5f) avoid_side_ = math::Sign(side);
    }
    float goal = 0, a = 1;
    Destructible* des = destruct_.get();
    float range = des ? des->hit_range : 1;
    if (is_fronted_) {
        goal = avoid_side_ * 90;
        a = std::max(0.0f, 1 - front_dist_ / range);
    }
    // The nearer the obstacle, the faster the turn: at half of range a is 0.5, giving 125 degrees
    // per second, and beyond range it is 50. With the way clear the angle returns to zero at 200.
    avoid_angle_ = math::MoveTowards(avoid_angle_, goal, (150 * a + 50) * dt);
}

void Character::RequestPath() {
    // At most one search per half second. A refused request leaves the old path in place, and
    // UpdateSteering asks again if the goal lies in another direction.
    if (!use_navmesh || navmesh_timer_ < 0.5f) return;
    engine::NavPath path;
    Vec3 to = move_target_;
    // A path that only gets part of the way counts as a failure. The timer restarts either way, so
    // an unreachable goal is not searched again on every step.
    bool ok = engine::Navigation::CalculatePath(GetTransform().Position(), to, 1, path) && path.Complete() &&
              !path.corners.empty();
    follow_path_ = ok;
    nav_paths_ = ok ? std::move(path.corners) : std::vector<Vec3>{};
    path_index_ = 0;
    navmesh_timer_ = 0;
    path_destination_ = to;
}

void Character::UpdateFollow() {
    engine::Object* t = target_.get();
    // During a swing UpdateAttack owns the move target, so following waits until it is over.
    if (!t || is_attacking_) return;
    Vec3 pos = GetTransform().Position();
    Vec3 h = math::Horizontal(t->GetTransform().Position() - pos);
    if (is_escaping_) {
        // The flight point stays 4 units ahead, so the creature does not catch up with it while
        // the target exists. Standing right on the target there is no direction, and the two minus
        // signs make it run on the way it faces.
        Vec3 away = math::Length(h) > 0.01f ? math::Normalized(h) : -facing_;
        move_target_ = pos - away * 4.0f;
        return;
    }
    // Once halted it stays halted, even if the target walks off: is_moving_ needs a new command.
    // For an attack UpdateAttack gives that command; a follower depends on its caller.
    if (!is_moving_) return;
    move_target_ = t->GetTransform().Position();
    bool attacking = attack_target_.get() || attack_player_.get();
    // Stops at 80 percent of the reach: with a reach of 2 it halts inside 1.6, which leaves room
    // for the victim to shift before the blow lands.
    if (attacking && math::Length(h) < 0.8f * GetAttackTargetHitRange()) {
        move_target_ = pos;
        is_moving_ = false;
    } else if (!attacking && math::Length(h) < follow_distance) {
        move_target_ = pos;
        is_moving_ = false;
    }
}

void Character::UpdateAttack() {
    if (!attack_target_.get() && !attack_player_.get()) {
        // The victim vanished in the middle of a swing, so the swing is ended here or
        // is_attacking_ would stay set.
        if (is_attacking_) Stop();
        return;
    }
    engine::Object* t = GetAttackTarget();
    if (!t) {
        Stop();
        return;
    }
    Vec3 pos = GetTransform().Position();
    Vec3 d = t->GetTransform().Position() - pos;
    float reach = GetAttackTargetHitRange();
    if (!is_attacking_) {
        // The victim moved out of reach after the creature had halted; giving the order again
        // restarts the chase.
        if (!is_moving_ && math::Length(d) > reach) {
            if (Destructible* dt = attack_target_.get())
                Attack(dt);
            else if (PlayerCharacter* p = attack_player_.get())
                Attack(p);
        }
        // attack_timer_ serves as both cooldown and swing clock, zeroed when a swing starts and
        // when it ends. With windup 0.5, duration 1 and cooldown 2, the blow lands at 0.5, the
        // swing ends at 1 and the next can start just after 3.
        if (attack_timer_ > attack_cooldown && math::Length(d) < reach) {
            is_attacking_ = true;
            is_moving_ = false;
            attack_hit_ = false;
            attack_timer_ = 0;
            onAttack();
        }
    } else {
        move_target_ = move_target_avoid_ = pos;
        FaceTorward(t->GetTransform().Position());
        // attack_hit_ limits a swing to one blow, since the timer stays past the windup for many
        // frames.
        if (!attack_hit_ && attack_timer_ > attack_windup) DoAttackStrike();
        if (attack_timer_ > attack_duration) {
            is_attacking_ = false;
            attack_timer_ = 0;
            is_moving_ = true;
            if (Destructible* dt = attack_target_.get())
                Attack(dt);
            else if (PlayerCharacter* p = attack_player_.get())
                Attack(p);
        }
    }
    // Both are read again because the strike above may have killed the victim or changed the
    // targets.
    Destructible* dtarget = attack_target_.get();
    PlayerCharacter* ptarget = attack_player_.get();
    if ((dtarget && dtarget->IsDead()) || (ptarget && ptarget->IsDead())) {
        Stop();
        return;
    }
    // After a swing Attack sets is_moving_ again, so a creature that is already close enough is
    // held here instead of pushing into its victim.
    if (math::Length(d) < 0.8f * reach) StopMove();
}

void Character::DoAttackStrike() {
    attack_hit_ = true;
    engine::Object* t = GetAttackTarget();
    // The distance is measured anew at the moment of the blow, so a victim that stepped out of
    // reach during the windup is missed.
    if (t &&
        math::Distance(t->GetTransform().Position(), GetTransform().Position()) < GetAttackTargetHitRange()) {
        if (Destructible* d = attack_target_.get()) {
            if (Destructible* self = destruct_.get())
                d->TakeDamage(self, attack_damage);
            else
                d->TakeDamage(attack_damage);
        }
        HurtPlayer(attack_player_.get(), attack_damage);
    }
    // Outside the range test, so the sound plays for a miss as well.
    if (!attack_audio.empty() && selectable_.get() && selectable_->IsNearCamera(kCharacterSoundRange))
        if (TheAudio* audio = TheAudio::Get()) audio->PlaySFX("character", attack_audio, 0.8f);
}

// ---- saved state ----

// Every creature with a uid keeps its place: a trained one in its own record, any other (wild
// animals, pets, mounts of the authored scene) in a scene-object record.
void Character::RefreshSavedPosition() {
    if (uid_.empty()) return;
    Vec3 pos = GetTransform().Position();
    // Writes only after a move of more than 0.001. The rotation travels with the position, so
    // turning on the spot writes nothing.
    if (math::SqrLength(pos - saved_pos_) < 1e-6f) return;
    saved_pos_ = pos;
    if (PlayerData* pdata = PlayerData::Get())
        pdata->SetCharacterPosition(uid_, current_scene_, pos, GetTransform().Rotation());
}

void Character::OnDeathEvent() {
    moving_ = Vec3(0);
    if (engine::Rigidbody* body = rigid_.get()) {
        // The speed is cleared while the body may still be under physics; afterwards it becomes
        // kinematic and stays where it died.
        body->SetVelocity(Vec3(0));
        body->SetKinematic(true);
    }
    ClearTargets();
    move_target_ = move_target_avoid_ = GetTransform().Position();
    is_moving_ = is_attacking_ = false;
    for (auto& c : colliders_)
        if (engine::Collider* col = c.get()) col->SetEnabled(false);
    // Raised after motion, targets and colliders are settled, so listeners see a creature at rest.
    onDeath();
    // Each player's count goes up, whoever struck the blow. A creature without data has no id to
    // count under.
    if (data)
        for (PlayerCharacter* p : PlayerCharacter::GetAll())
            if (PlayerCharacterData* pd = p->Data()) pd->AddKillCount(data->id, 1);
}

void Character::OnRemoved() {
    PlayerData* pdata = PlayerData::Get();
    // The object may already be on its way out, its uid component with it.
    std::string uid = GetUID();
    if (uid.empty()) uid = uid_;
    if (!pdata || uid.empty()) return;
    pdata->RemoveCharacter(uid);
    // A creature from the scene needs a mark that Start finds on the next load. For a spawned one
    // it is enough that its record is gone.
    if (!was_spawned) pdata->RemoveObject(uid);
}

// ---- registry and creation ----

Character* Character::GetNearest(Vec3 pos, float range) {
    Character* best = nullptr;
    // Starting from the range makes it the outer limit, so null means nothing closer was found.
    // Dead creatures are considered here, while CountInRange leaves them out.
    float best_dist = range;
    for (Character* c : CharacterList().All()) {
        float d = math::Distance(c->GetTransform().Position(), pos);
        if (d < best_dist) {
            best = c;
            best_dist = d;
        }
    }
    return best;
}

int Character::CountInRange(Vec3 pos, float range) {
    return CharacterList().CountIf([&](const Character* c) {
        return !c->IsDead() && math::Distance(c->GetTransform().Position(), pos) < range;
    });
}

int Character::CountInRange(const CharacterData* d, Vec3 pos, float range) {
    return CharacterList().CountIf([&](const Character* c) {
        return c->data == d && !c->IsDead() && math::Distance(c->GetTransform().Position(), pos) < range;
    });
}

std::vector<Character*> Character::GetAllOf(const CharacterData* d) {
    // Without the test on d, a null argument would match every creature that has no data.
    return CharacterList().Filter([&](const Character* c) { return d && c->data == d; });
}

Character* Character::Create(const CharacterData* data, Vec3 pos) {
    return Create(data, pos, math::Euler(Vec3(0, 180, 0)));
}

Character* Character::Create(const CharacterData* data, Vec3 pos, engine::Quat rot) {
    PlayerData* pdata = PlayerData::Get();
    if (!data || !pdata || !data->character_template.IsSet()) return nullptr;
    // The record comes first because the new object is given its uid. If the object cannot be
    // made, the record is taken out again, so the save does not keep a creature that was never
    // there.
    TrainedCharacterData* rec = pdata->AddCharacter(data->id, WorldSpawn::ActiveScene(), pos, rot);
    std::string uid = rec->uid;
    Character* c =
        WorldSpawn::InstantiateAs<Character>(data->character_template.name, pos, rot, nullptr, uid);
    if (!c) {
        pdata->RemoveCharacter(uid);
        return nullptr;
    }
    c->data = data;
    // Keeps Start from looking for a removal mark and OnRemoved from leaving one.
    c->was_spawned = true;
    c->has_record_ = true;
    c->uid_ = c->GetUID();
    return c;
}

Character* Character::Spawn(const std::string& uid, engine::Transform* parent) {
    PlayerData* pdata = PlayerData::Get();
    TrainedCharacterData* rec = pdata ? pdata->GetCharacter(uid) : nullptr;
    // A record from another scene is left alone and simply yields no creature here.
    if (!rec || rec->scene != WorldSpawn::ActiveScene()) return nullptr;
    const CharacterData* data = CharacterData::Get(rec->character_id);
    if (!data || !data->character_template.IsSet()) {
        // The record stays in the save: a later catalog may know the creature again.
        engine::Log::Warning("Saved creature " + uid + " names unknown creature '" + rec->character_id +
                             "': not restored, kept in the save");
        return nullptr;
    }
    Character* c = WorldSpawn::InstantiateAs<Character>(data->character_template.name, rec->pos, rec->rot,
                                                        parent, rec->uid);
    // Unlike in Create, a failure leaves the record, because it was in the save before this call.
    if (!c) return nullptr;
    c->data = data;
    c->was_spawned = true;
    c->has_record_ = true;
    c->uid_ = c->GetUID();
    return c;
}

Character* Character::CreateBuildMode(const CharacterData* data, Vec3 pos) {
    if (!data || !data->character_template.IsSet()) return nullptr;
    // No record is made while the piece is only being placed; OnBuilt adds one and hands over its
    // uid, so a cancelled placement leaves nothing in the save.
    engine::Object* o = WorldSpawn::InstantiateOwnRotation(data->character_template.name, pos, nullptr, "");
    Character* c = o ? o->GetComponent<Character>() : nullptr;
    if (!c) {
        // The template produced an object without a Character, so it is destroyed rather than left
        // in the scene with nobody holding it.
        if (o) engine::Object::Destroy(o);
        return nullptr;
    }
    c->data = data;
    c->was_spawned = true;
    return c;
}

Character* Character::GetByUID(const std::string& uid) {
    // An empty uid names nobody; without this test it could match a creature that has none.
    if (uid.empty()) return nullptr;
    return CharacterList().Find([&](const Character* c) { return c->GetUID() == uid; });
}

engine::Registry<Character>::Walk Character::GetAll() { return CharacterList().All(); }

}  // namespace Kestrow
