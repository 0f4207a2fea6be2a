/*
 * Runs one animal's behaviour as a state machine that steers its Character. FixedUpdate settles
 * whether the animal is awake, and Update, while it is, advances the state timer, acts on the
 * current state and calls SlowUpdate at intervals to look for threats. A threat that is seen or
 * that hurts the animal lands in player_target_ or attack_target_, and ReactToThreat turns it into
 * an attack or a flight according to behavior. The public commands enter the same states but set
 * force_action_, which switches off the giving-up tests. When an action starts, ChangeState runs
 * before the Character gets its order, because it also wakes a sleeping body.
 */
#include "kestrow/world/AnimalWild.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/HuntWatch.h"
#include "kestrow/world/Lure.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/SelectableIndex.h"

namespace Kestrow {
namespace math = engine::math;
using engine::Vec3;

namespace {
// A function-local static is built on first use, so joining the list does not depend on the order
// in which source files set up their globals.
engine::Registry<AnimalWild>& AnimalWildList() {
    static engine::Registry<AnimalWild> list;
    return list;
}
bool far_rule = true;

// Where the game is being looked at: the camera's target, else the first player.
bool ViewPoint(Vec3& out) {
    if (TheCamera* cam = TheCamera::Get()) {
        out = cam->GetTargetPos();
        return true;
    }
    if (PlayerCharacter* p = PlayerCharacter::GetFirst()) {
        out = p->GetTransform().Position();
        return true;
    }
    // Out is left untouched here; FixedUpdate answers false by keeping the animal awake.
    return false;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(AnimalWild);

void AnimalWild::Reflect(engine::TypeBuilder& t) {
    t.Field("wander", &AnimalWild::wander)
        .Field("behavior", &AnimalWild::behavior)
        .Field("wander_speed", &AnimalWild::wander_speed)
        .Field("run_speed", &AnimalWild::run_speed)
        .Field("wander_range", &AnimalWild::wander_range)
        .Field("wander_interval", &AnimalWild::wander_interval)
        .Field("detect_range", &AnimalWild::detect_range)
        .Field("detect_angle", &AnimalWild::detect_angle)
        .Field("detect_360_range", &AnimalWild::detect_360_range)
        .Field("reaction_time", &AnimalWild::reaction_time)
        .Field("action_duration", &AnimalWild::action_duration);
}

// The flag is shared by all animals, and Bird::IsFar reads it too. Switching it off wakes a
// sleeping animal at its next unpaused FixedUpdate.
void AnimalWild::SetFarRule(bool on) { far_rule = on; }
bool AnimalWild::FarRule() { return far_rule; }
engine::Registry<AnimalWild>::Walk AnimalWild::GetAll() { return AnimalWildList().All(); }

void AnimalWild::Awake() {
    registered_.Join(AnimalWildList(), this);
    character_ = GetComponent<Character>();
    selectable_ = GetComponent<Selectable>();
    destruct_ = GetComponent<Destructible>();
    animator_ = GetObject()->GetComponentInChildren<engine::Animator>(true);
    start_pos_ = GetTransform().Position();
    wander_target_ = start_pos_;
    // 99 lies above the default wander_interval of 10, so the first walk starts without a wait,
    // and it passes the 2 s test in OnHurt, so a first hit is answered.
    state_timer_ = 99;
    // The scan is due above 0.5, so a start at 0.8 scans in the first active Update and a start at
    // -1 only after 1.5 s. Animals loaded together thus spread their scans.
    update_timer_ = engine::Random::Range(-1.0f, 1.0f);
    if (wander != WanderBehavior::None)
        GetTransform().SetRotation(math::Euler(0, engine::Random::Range(0.0f, 360.0f), 0));
}

void AnimalWild::Start() {
    // The scene may have moved it since Awake (a saved position, the ground snap).
    start_pos_ = GetTransform().Position();
    // Kept equal to home until the first walk is picked, since an animal giving up an attack walks
    // back to wander_target_.
    wander_target_ = start_pos_;
    // The handlers capture a Ref and test it on each call, so an event that fires after the animal
    // is gone does nothing.
    engine::Ref<AnimalWild> self(this);
    if (Character* c = character_.get()) {
        c->onAttack.Add(this, [self] {
            AnimalWild* a = self.get();
            if (!a) return;
            if (engine::Animator* anim = a->animator_.get()) anim->SetTrigger("Attack");
            a->onAttack();
        });
    }
    if (Destructible* d = destruct_.get()) {
        // The two damage sources arrive by separate events, and each passes OnHurt one attacker
        // and a null for the other.
        d->onDamagedByPlayer.Add(this, [self](PlayerCharacter* p) {
            if (AnimalWild* a = self.get()) a->OnHurt(p, nullptr);
        });
        d->onDamagedBy.Add(this, [self](Destructible* attacker) {
            if (AnimalWild* a = self.get()) a->OnHurt(nullptr, attacker);
        });
        // Only announces and animates the hit; choosing a target is left to the two handlers
        // above. A dead animal is skipped, so the Damaged trigger does not follow its death.
        d->onDamaged.Add(this, [self] {
            AnimalWild* a = self.get();
            if (!a || a->IsDead()) return;
            a->onDamaged();
            if (engine::Animator* anim = a->animator_.get()) anim->SetTrigger("Damaged");
        });
        d->onDeath.Add(this, [self] {
            if (AnimalWild* a = self.get()) a->OnDied();
        });
    }
}

void AnimalWild::OnDestroy() { registered_.Leave(); }

// ---- commands ----

engine::Object* AnimalWild::GetTarget() const {
    // The player is asked first, so whoever sets attack_target_ must clear player_target_ or the
    // new target stays hidden behind a living player. A dead target counts as none, which is how
    // Alerted, Escape and Attack learn that they are over.
    if (PlayerCharacter* p = player_target_.get(); p && !p->IsDead()) return p->GetObject();
    if (Destructible* d = attack_target_.get(); d && !d->IsDead()) return d->GetObject();
    return nullptr;
}

// Restarts the clock that the state's time limits are measured by. Wander and Dead do not wake the
// body; the other states do, so that the Character is enabled by the time it is told to move or
// attack.
void AnimalWild::ChangeState(AnimalState s) {
    state_ = s;
    state_timer_ = 0;
    lure_interest_ = kLureInterest;
    if (s != AnimalState::Wander && s != AnimalState::Dead) {
        is_active_ = true;
        SetDormant(false);
    }
}

// Drops whatever the animal was doing, forced or not, and forgets both targets. The timer is back
// at 0, so the next walk comes only after a whole wander_interval.
void AnimalWild::StopAction() {
    if (Character* c = character_.get()) c->Stop();
    is_running_ = false;
    force_action_ = false;
    ChangeState(AnimalState::Wander);
    player_target_.reset();
    attack_target_.reset();
}

// The pace given here lasts for the whole walk, because Update leaves is_running_ alone in MoveTo.
// Arrival ends the order through StopAction.
void AnimalWild::MoveToTarget(Vec3 pos, bool run) {
    is_running_ = run;
    force_action_ = true;
    ChangeState(AnimalState::MoveTo);
    if (Character* c = character_.get()) c->MoveTo(pos);
}

// A forced attack skips the time and distance limits in Update and goes on until the target is
// dead or gone, or another command replaces it. A null target leaves the current action as it is.
void AnimalWild::AttackTarget(PlayerCharacter* target) {
    if (!target) return;
    ChangeState(AnimalState::Attack);
    player_target_ = target;
    attack_target_.reset();
    force_action_ = true;
    if (Character* c = character_.get()) c->Attack(target);
}

// Here clearing player_target_ is essential: GetTarget would otherwise go on returning a living
// player in place of this target.
void AnimalWild::AttackTarget(Destructible* target) {
    if (!target) return;
    ChangeState(AnimalState::Attack);
    attack_target_ = target;
    player_target_.reset();
    force_action_ = true;
    if (Character* c = character_.get()) c->Attack(target);
}

// Forced flight does not end by getting far enough away; it ends when the target is dead or gone,
// or by another command.
void AnimalWild::EscapeTarget(PlayerCharacter* target) {
    if (!target) return;
    ChangeState(AnimalState::Escape);
    player_target_ = target;
    attack_target_.reset();
    force_action_ = true;
    if (Character* c = character_.get()) c->Escape(target->GetObject());
}

void AnimalWild::EscapeTarget(Destructible* target) {
    if (!target) return;
    ChangeState(AnimalState::Escape);
    attack_target_ = target;
    player_target_.reset();
    force_action_ = true;
    if (Character* c = character_.get()) c->Escape(target->GetObject());
}

// The state is kept, so a far, idle wanderer can be put back to sleep by the next FixedUpdate.
// Whoever needs the body must use it right away.
void AnimalWild::Wake() {
    is_active_ = true;
    SetDormant(false);
}

// StopAction sets Wander whatever the state was, so this also leads out of Dead. IsDead asks the
// Destructible as well, so that must be alive too before the animal counts as living. Home stays
// where Start put it.
void AnimalWild::Reset() {
    StopAction();
    if (Character* c = character_.get()) c->Reset();
    if (engine::Animator* anim = animator_.get()) anim->Reset();
}

// ---- queries ----

bool AnimalWild::IsMoving() const {
    const Character* c = character_.get();
    return c && c->IsMoving();
}
bool AnimalWild::IsRunning() const { return IsMoving() && is_running_; }
// Either sign is enough, so an animal without a Destructible can still be dead by its state.
bool AnimalWild::IsDead() const {
    const Destructible* d = destruct_.get();
    return state_ == AnimalState::Dead || (d && d->IsDead());
}
bool AnimalWild::HasAttackBehavior() const {
    return behavior == AnimalBehavior::PassiveDefense || behavior == AnimalBehavior::Aggressive ||
           behavior == AnimalBehavior::VeryAggressive;
}
bool AnimalWild::HasEscapeBehavior() const {
    return behavior == AnimalBehavior::Escape || behavior == AnimalBehavior::PassiveEscape;
}
// The two passive behaviours are left out: they do not look for threats while wandering and act
// only once hurt, through OnHurt.
bool AnimalWild::DetectsOnItsOwn() const {
    return behavior == AnimalBehavior::Escape || behavior == AnimalBehavior::Aggressive ||
           behavior == AnimalBehavior::VeryAggressive;
}
std::string AnimalWild::GetUID() const { return UniqueID::IdOf(GetObject()); }
Character* AnimalWild::GetCharacter() const { return character_.get(); }

// ---- frame ----

void AnimalWild::FixedUpdate() {
    if (TheGame::IsGamePaused()) return;
    // Only Wander and Dead are judged by distance. An animal that is alerted, fleeing, attacking
    // or under a move order keeps thinking however far it gets.
    if (!far_rule || (state_ != AnimalState::Wander && state_ != AnimalState::Dead)) {
        is_active_ = true;
        SetDormant(false);
        return;
    }
    if (dormant_) {
        // Asleep, it only looks up a few times a second, each animal at its own moment.
        dormant_timer_ -= engine::Time::FixedDeltaTime();
        if (dormant_timer_ > 0) return;
        dormant_timer_ = engine::Random::Range(0.2f, 0.3f);
    }
    Vec3 view;
    if (!ViewPoint(view)) {
        is_active_ = true;
        SetDormant(false);
        return;
    }
    const Selectable* s = selectable_.get();
    // With the default detect_range of 5 and no Selectable this is max(10, 32) = 32; a
    // detect_range of 20 raises it to 40. The first term keeps an animal awake well before the
    // viewed spot comes within its own sight.
    float near = std::max(2 * detect_range, 0.8f * (s ? s->active_range : 40));
    Character* c = character_.get();
    Vec3 pos = GetTransform().Position();
    is_active_ = math::Distance(view, pos) < near || (c && c->IsMoving()) || HuntWatch::IsWatched(pos);
    // Being far is not enough: the Character must also be idle, so a walk under way is finished
    // before the animal sleeps. Without a Character it stays awake.
    if (state_ == AnimalState::Wander) SetDormant(!is_active_ && c && c->IsIdle());
}

// A far animal standing still is neither posed, simulated nor updated: its animator, body and
// hit points sleep and its colliders leave the physics world until the camera comes near or
// something calls on it. Commands and damage still work, and one in reach of a tower or a bait
// never sleeps (HuntWatch), since those can touch it out there.
void AnimalWild::SetDormant(bool dormant) {
    // FixedUpdate calls this on nearly every step, so an unchanged answer must return before the
    // child objects are searched.
    if (dormant == dormant_) return;
    dormant_ = dormant;
    if (engine::Animator* anim = animator_.get()) anim->SetEnabled(!dormant);
    for (engine::Collider* c : GetObject()->GetComponentsInChildren<engine::Collider>(true))
        c->SetEnabled(!dormant);
    if (Character* c = character_.get()) c->SetEnabled(!dormant);
    if (Destructible* d = destruct_.get()) d->SetEnabled(!dormant);
}

void AnimalWild::Update() {
    bool paused = TheGame::IsGamePaused();
    // Pausing uses the controller's own switch and sleeping uses the animator's, so neither undoes
    // the other. It stands before the early return so that a dead animal's animation freezes and
    // resumes as well.
    if (engine::Animator* anim = animator_.get()) anim->Controller().enabled = !paused;
    // The timers below stand still while any of these holds, so they measure active time rather
    // than time since the state began.
    if (paused || state_ == AnimalState::Dead || behavior == AnimalBehavior::None || !is_active_) return;
    Character* c = character_.get();
    if (!c || c->IsBuilding()) return;
    float dt = engine::Time::DeltaTime();
    state_timer_ += dt;
    if (state_ != AnimalState::MoveTo)
        is_running_ = state_ == AnimalState::Escape || state_ == AnimalState::Attack;
    // Written on each active frame, so a move_speed set from elsewhere does not last while this
    // runs; change wander_speed or run_speed instead.
    c->move_speed = is_running_ ? run_speed : wander_speed;

    switch (state_) {
        case AnimalState::Wander:
            if (state_timer_ > wander_interval && wander != WanderBehavior::None) {
                // Restarting between -1 and 1 varies the pause: with an interval of 10 the next
                // walk comes after 9 to 11 s.
                state_timer_ = engine::Random::Range(-1.0f, 1.0f);
                PickWanderTarget();
                c->MoveTo(wander_target_);
            }
            if (c->IsStuck()) c->Stop();
            break;
        case AnimalState::Alerted: {
            engine::Object* t = GetTarget();
            if (!t) {
                c->Stop();
                ChangeState(AnimalState::Wander);
                return;
            }
            // The animal stands and watches for reaction_time before it acts, which gives the
            // player a moment to notice.
            c->FaceTorward(t->GetTransform().Position());
            if (state_timer_ > reaction_time) ReactToThreat();
            break;
        }
        case AnimalState::Escape: {
            engine::Object* t = GetTarget();
            if (!t) {
                StopAction();
                return;
            }
            // Height is left out, so a target straight above or below still counts as close.
            float h =
                math::Length(math::Horizontal(t->GetTransform().Position() - GetTransform().Position()));
            // Both limits must be passed: with the defaults, 12 s of flight with the target 4 away
            // goes on, and at 6 away it ends.
            if (!force_action_ && state_timer_ > action_duration && h > detect_range) StopAction();
            break;
        }
        case AnimalState::Attack: {
            engine::Object* t = GetTarget();
            if (!t) {
                StopAction();
                return;
            }
            // A very aggressive animal or a forced attack does not give up here. For the rest, the
            // defaults end the chase after 10 s once the target is over 10 away or, for
            // WanderNear, the animal is over 10 from home. WanderFar has no such tie to home.
            if (!force_action_ && behavior != AnimalBehavior::VeryAggressive &&
                state_timer_ > action_duration) {
                Vec3 pos = GetTransform().Position();
                bool far = math::Distance(t->GetTransform().Position(), pos) > 2 * detect_range;
                bool away = wander == WanderBehavior::WanderNear &&
                            math::Distance(pos, start_pos_) > std::max(wander_range, 2 * detect_range);
                if (far || away) {
                    // The order matters: StopAction after MoveToTarget would cancel the walk back
                    // and return the state to Wander.
                    StopAction();
                    MoveToTarget(wander_target_, false);
                }
            }
            break;
        }
        case AnimalState::MoveTo:
            if (c->HasReachedMoveTarget()) StopAction();
            break;
        case AnimalState::Dead:
            break;
    }

    update_timer_ += dt;
    // Restarting between -0.1 and 0.1 puts the next scan 0.4 to 0.6 s away and keeps animals from
    // falling into step.
    if (update_timer_ > 0.5f) {
        update_timer_ = engine::Random::Range(-0.1f, 0.1f);
        SlowUpdate();
    }
    // Comes after the scan, so an animal that has just been alerted and stopped can drop its
    // walking pose in the same frame.
    if (engine::Animator* anim = animator_.get()) {
        anim->SetBool("Move", c->IsMoving() && is_active_);
        anim->SetBool("Run", IsRunning() && is_active_);
    }
}

void AnimalWild::SlowUpdate() {
    Character* c = character_.get();
    if (!c) return;
    if (state_ == AnimalState::Wander && DetectsOnItsOwn()) {
        DetectThreat(detect_range);
        if (GetTarget()) {
            c->Stop();
            ChangeState(AnimalState::Alerted);
        }
    } else if (state_ == AnimalState::Attack) {
        // A stuck attacker looks for a closer victim. If the scan finds none, the old target
        // stands and the attack is ordered again. ReactToThreat sets the timer back to 0, so
        // retries are over a second apart and action_duration starts afresh.
        if (c->IsStuck() && !c->IsAttacking() && state_timer_ > 1) {
            DetectThreat(detect_range);
            ReactToThreat();
        }
    }
}

bool AnimalWild::Sees(Vec3 pos, float dist) const {
    // Within this distance facing does not matter, so creeping up from behind works only down to
    // detect_360_range.
    if (dist < detect_360_range) return true;
    Vec3 to = math::Horizontal(pos - GetTransform().Position());
    Vec3 fwd = math::Horizontal(GetTransform().Forward());
    // A direction this short gives no usable angle, for instance when the target stands directly
    // overhead, so it counts as seen.
    if (math::Length(to) < 1e-4f || math::Length(fwd) < 1e-4f) return true;
    // A detect_angle of 90 sees up to 45 degrees to either side.
    return math::Angle(fwd, to) < detect_angle / 2;
}

// Two passes share best: players first, then other creatures within the distance that is left.
// With a player seen at 3, a hostile at 4 is ignored and one at 2 takes over. When nothing is
// found the earlier targets remain, which SlowUpdate relies on for a stuck attacker.
void AnimalWild::DetectThreat(float range) {
    Vec3 pos = GetTransform().Position();
    float best = range;
    for (PlayerCharacter* p : PlayerCharacter::GetAll()) {
        if (p->IsDead()) continue;
        Vec3 ppos = p->GetTransform().Position();
        float d = math::Distance(ppos, pos);
        if (d < best && Sees(ppos, d)) {
            best = d;
            player_target_ = p;
            attack_target_.reset();
        }
    }
    Destructible* own = destruct_.get();
    const GroupData* own_group = own ? own->target_group : nullptr;
    bool attacks = HasAttackBehavior(), flees = HasEscapeBehavior();
    if (!attacks && !flees) return;
    const Selectable* me = selectable_.get();
    // The grid answers what a walk of the whole active set in order would: the nearest threat,
    // the first of equals; a camp full of dropped items is not walked twice a second per animal.
    Selectable* found = SelectableIndex::Get().Nearest(pos, best, [&](const Selectable* s) {
        // A negative result rejects the candidate; otherwise the distance is returned for ranking.
        if (s == me) return -1.0f;
        Vec3 spos = s->GetPosition();
        float d = math::Distance(spos, pos);
        if (d >= best) return -1.0f;
        Destructible* other = s->GetDestructible();
        if (!other || other->IsDead()) return -1.0f;
        bool threat = false;
        // Attackers go for allies of any group, and for enemies only outside their own group.
        // Animals that flee ignore teams and fear any creature able to attack that is not of their
        // group.
        if (attacks) {
            threat = other->target_team == AttackTeam::Ally ||
                     (other->target_team == AttackTeam::Enemy && other->target_group != own_group);
        } else {
            const Character* ch = s->GetCharacter();
            threat = ch && ch->attack_enabled && other->target_group != own_group;
        }
        return threat && Sees(spos, d) ? d : -1.0f;
    });
    if (found) {
        attack_target_ = found->GetDestructible();
        player_target_.reset();
    }
}

// Shared by the alert, the stuck attacker and OnHurt, which is why passive animals that do not
// scan still fight or flee once hit. ChangeState keeps the targets, so they can be read after it.
void AnimalWild::ReactToThreat() {
    if (!GetTarget() || IsDead()) return;
    Character* c = character_.get();
    if (!c) return;
    if (HasAttackBehavior()) {
        ChangeState(AnimalState::Attack);
        if (PlayerCharacter* p = player_target_.get())
            c->Attack(p);
        else if (Destructible* d = attack_target_.get())
            c->Attack(d);
    } else if (HasEscapeBehavior()) {
        ChangeState(AnimalState::Escape);
        c->Escape(GetTarget());
    }
}

void AnimalWild::OnHurt(PlayerCharacter* player, Destructible* attacker) {
    // Without this wait, a quick run of hits would restart the state and its timer with each one.
    if (IsDead() || state_timer_ < 2) return;  // a reaction under 2 s old stands
    if (player) {
        player_target_ = player;
        attack_target_.reset();
    } else if (attacker) {
        attack_target_ = attacker;
        player_target_.reset();
    }
    ReactToThreat();
}

// The state is set before onDeath fires, so listeners already see IsDead as true. From then on
// Update does no more than keep the animator in step with the pause.
void AnimalWild::OnDied() {
    state_ = AnimalState::Dead;
    state_timer_ = 0;
    onDeath();
    if (engine::Animator* anim = animator_.get()) anim->SetTrigger("Death");
}

void AnimalWild::PickWanderTarget() {
    float r = engine::Random::Range(0.0f, wander_range);
    float a = engine::Random::Range(0.0f, 360.0f) * std::numbers::pi_v<float> / 180;
    Vec3 pos = GetTransform().Position();
    // WanderNear measures from home and so stays around it; WanderFar measures from where the
    // animal stands, so its walks can drift anywhere.
    Vec3 center = wander == WanderBehavior::WanderFar ? pos : start_pos_;
    Vec3 dir(std::cos(a), 0, std::sin(a));
    wander_target_ = center + dir * r;
    // Bait in reach pulls the walks in: around the halfway point first, then around the lure
    // itself, closer each time, until the interest is spent and starts over.
    if (Lure* lure = Lure::GetNearestInRange(pos)) {
        Vec3 at = lure->GetTransform().Position();
        // Starting from 8, the picks run: halfway at radius 8, halfway at 4, then around the lure
        // at 2, 1, 1 and 1. The sixth pick halves 0.25 to 0.125, which is under 0.2, so the
        // interest returns to 8.
        Vec3 base = lure_interest_ < 4 ? at : pos + math::Horizontal(at - pos) * 0.5f;
        // The inner max keeps the upper bound from falling below 1, since std::clamp requires its
        // bounds in order.
        wander_target_ = base + dir * std::clamp(lure_interest_, 1.0f, std::max(wander_range, 1.0f));
        lure_interest_ *= 0.5f;
        if (lure_interest_ <= 0.2f) lure_interest_ = kLureInterest;
    }
    // On the ground there, so arrival is judged where the animal can stand.
    Vec3 ground;
    // If no ground is found the target keeps the height it was computed with.
    if (PhysicsTool::FindGroundPosition(wander_target_, 20, ground)) wander_target_ = ground;
}

}  // namespace Kestrow
