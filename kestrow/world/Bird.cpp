/*
 * Moves a bird through a cycle of sitting, flying up out of sight, and coming down again near its
 * home. Update drives it by one state timer: sitting ends after sit_duration or, by way of
 * Alerted, when DetectThreat finds someone, and FlyAway, StopFly and Land make the changes between
 * states. Each change also swaps the shown model and switches the colliders, which are off in the
 * air and on when the bird has landed. The Character does the actual moving, and its arrival ends
 * the flight down. A sitting bird far from the view sleeps until it is near again.
 */
#include "kestrow/world/Bird.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/SelectableIndex.h"
#include "kestrow/world/gen/IslandNavigation.h"

namespace Kestrow {
namespace math = engine::math;
using engine::Vec3;

namespace {
engine::Registry<Bird>& BirdList() {
    static engine::Registry<Bird> list;
    return list;
}
constexpr float kFlyHeight = 20;    // above home: out of sight from the ground
constexpr float kGroundReach = 50;  // how far up and down a landing point is looked for

// A missing model or animator is passed over, so birds may be set up with either one lacking.
void Trigger(engine::Object* model, const char* name) {
    if (!model) return;
    if (auto* anim = model->GetComponentInChildren<engine::Animator>(true)) anim->SetTrigger(name);
}
}  // namespace

KESTROW_REGISTER_COMPONENT(Bird);

void Bird::Reflect(engine::TypeBuilder& t) {
    t.Field("wander_radius", &Bird::wander_radius)
        .Field("fly_duration", &Bird::fly_duration)
        .Field("sit_duration", &Bird::sit_duration)
        .Field("detect_range", &Bird::detect_range)
        .Field("detect_angle", &Bird::detect_angle)
        .Field("detect_360_range", &Bird::detect_360_range)
        .Field("reaction_time", &Bird::reaction_time)
        .Field("sit_model", &Bird::sit_model)
        .Field("fly_model", &Bird::fly_model);
}

engine::Registry<Bird>::Walk Bird::GetAll() { return BirdList().All(); }
Character* Bird::GetCharacter() const { return character_.get(); }

void Bird::Awake() {
    registered_.Join(BirdList(), this);
    character_ = GetComponent<Character>();
    destruct_ = GetComponent<Destructible>();
    // The colliders are gathered once because takeoff and landing switch them each time; one added
    // later is not switched.
    for (engine::Collider* c : GetObject()->GetComponentsInChildren<engine::Collider>(true))
        colliders_.emplace_back(c);
    start_pos_ = target_pos_ = GetTransform().Position();
    state_timer_ = 99;
    update_timer_ = engine::Random::Range(-1.0f, 1.0f);
    GetTransform().SetRotation(math::Euler(0, engine::Random::Range(0.0f, 360.0f), 0));
    engine::Ref<Bird> self(this);
    if (Destructible* d = destruct_.get())
        d->onDeath.Add(this, [self] {
            if (Bird* b = self.get()) b->OnDied();
        });
}

// Home is read again here because the bird may have been moved since Awake. StopFly then sends it
// down to a landing point near home, so it normally begins with a descent.
void Bird::Start() {
    start_pos_ = target_pos_ = GetTransform().Position();
    StopFly();
}

void Bird::OnDestroy() { registered_.Leave(); }

// A bird sitting far from the camera waits: nobody sees it take off. One in the air flies on,
// so it always comes down again.
bool Bird::IsFar() const {
    // With the state limited to Sit, a bird in any other state is never far and so does not fall
    // asleep midway.
    if (!AnimalWild::FarRule() || state_ != BirdState::Sit) return false;
    engine::Vec3 view;
    if (TheCamera* cam = TheCamera::Get())
        view = cam->GetTargetPos();
    else if (PlayerCharacter* p = PlayerCharacter::GetFirst())
        view = p->GetTransform().Position();
    else
        return false;
    const Selectable* s = GetComponent<Selectable>();
    // The same measure as for AnimalWild: without a Selectable it is 32, or twice detect_range if
    // that is more.
    float near = std::max(2 * detect_range, 0.8f * (s ? s->active_range : 40));
    return math::Distance(view, GetTransform().Position()) >= near;
}

void Bird::Update() {
    if (TheGame::IsGamePaused() || state_ == BirdState::Dead) return;
    if (dormant_) {
        // Asleep, it only looks up a few times a second, each bird at its own moment.
        dormant_timer_ -= engine::Time::DeltaTime();
        if (dormant_timer_ > 0) return;
        dormant_timer_ = engine::Random::Range(0.2f, 0.3f);
    }
    bool far = IsFar();
    // The switches are thrown only when the answer changes. Turning the colliders fully on at
    // waking is right because only a sitting bird sleeps.
    if (far != dormant_) {
        dormant_ = far;  // neither posed, touching anything nor moved while nobody can see it
        for (engine::Object* m : {sit_model.get(), fly_model.get()})
            if (m)
                if (auto* anim = m->GetComponentInChildren<engine::Animator>(true)) anim->SetEnabled(!far);
        SetColliders(!far);
        if (Character* c = character_.get()) c->SetEnabled(!far);
        if (Destructible* d = destruct_.get()) d->SetEnabled(!far);
    }
    // The state timer does not run during sleep, so sit_duration counts only the time spent awake.
    if (far) return;
    Character* c = character_.get();
    float dt = engine::Time::DeltaTime();
    state_timer_ += dt;
    switch (state_) {
        case BirdState::Sit:
            if (state_timer_ > sit_duration) FlyAway();
            break;
        case BirdState::Alerted:
            if (state_timer_ > reaction_time) FlyAway();
            break;
        case BirdState::Fly:
            // Once at its high point the bird has no need to be drawn, so the flying model is
            // hidden for the rest of fly_duration. With separate models, StopFly shows it again.
            if (engine::Object* fly = fly_model.get();
                fly && fly->ActiveSelf() && c && c->HasReachedMoveTarget())
                fly->SetActive(false);
            // StopFly sets the timer to 0 even when it finds no landing point, so the next try
            // comes after another full fly_duration.
            if (state_timer_ > fly_duration) StopFly();
            break;
        case BirdState::FlyDown:
            // The descent has no time limit; it ends on arrival alone.
            if (c && c->HasReachedMoveTarget()) Land();
            break;
        case BirdState::Dead:
            break;
    }
    update_timer_ += dt;
    if (update_timer_ > 0.5f) {
        update_timer_ = engine::Random::Range(-0.1f, 0.1f);
        // Only a sitting bird looks for threats: an alerted one is about to leave, and one in the
        // air is out of reach.
        if (state_ == BirdState::Sit) DetectThreat();
    }
}

// The colliders go off for the flight, so the bird neither bumps into things nor can be hit by
// physics queries until it lands.
void Bird::FlyAway() {
    state_timer_ = 0;
    target_pos_ = FindFlyPosition(GetTransform().Position(), wander_radius);
    state_ = BirdState::Fly;
    ShowModels(true);
    if (Character* c = character_.get()) c->MoveTo(target_pos_);
    SetColliders(false);
}

void Bird::StopFly() {
    state_timer_ = 0;
    SetColliders(false);  // the downward ray must not find the bird itself
    Vec3 ground;
    // The search is around home and not around the bird, so however far it flew, it comes back
    // within reach of start_pos_.
    if (!FindGroundPosition(start_pos_, wander_radius, ground)) {
        SetColliders(state_ == BirdState::Sit);  // no ground: a flying bird keeps flying
        return;
    }
    state_ = BirdState::FlyDown;
    target_pos_ = ground;
    ShowModels(true);
    if (Character* c = character_.get()) c->MoveTo(target_pos_);
    SetColliders(false);
}

void Bird::Land() {
    // Starting between -1 and 1 shifts the next takeoff by up to a second either way, so birds
    // that land together do not leave together.
    state_timer_ = engine::Random::Range(-1.0f, 1.0f);
    state_ = BirdState::Sit;
    ShowModels(false);
    if (Character* c = character_.get()) c->Stop();
    SetColliders(true);
}

// Resets the timer but leaves the state alone, so the caller must set the state itself.
void Bird::StopMoving() {
    target_pos_ = GetTransform().Position();
    state_timer_ = 0;
    if (Character* c = character_.get()) c->Stop();
}

Vec3 Bird::FindFlyPosition(Vec3 pos, float radius) const {
    // The offsets are drawn per axis, giving a square: with a radius of 10 a corner is about 14
    // away.
    Vec3 p = pos + Vec3(engine::Random::Range(-radius, radius), 0, engine::Random::Range(-radius, radius));
    // Height is taken from home, not from the bird, so repeated flights do not climb: a home at 3
    // always gives 23.
    p.y = start_pos_.y + kFlyHeight;
    return p;
}

// Makes a single random try per call. The output may already hold a point under water when the
// result is false, so it is to be used only on true.
bool Bird::FindGroundPosition(Vec3 pos, float radius, Vec3& ground_pos) const {
    Vec3 p = pos + Vec3(engine::Random::Range(-radius, radius), 0, engine::Random::Range(-radius, radius));
    const Character* c = character_.get();
    engine::LayerMask layer = c ? c->ground_layer : engine::kAllLayers;
    if (!PhysicsTool::FindGroundPosition(p, kGroundReach, layer, ground_pos)) return false;
    // The sea bed is no landing place.
    const IslandNavigation* nav = IslandNavigation::Main();
    // Where there is no island navigation, any ground that was found will do.
    return !nav || nav->WaterDepth(ground_pos.x, ground_pos.z) <= 0;
}

// Applies the same rule as AnimalWild::Sees: all around when close, otherwise within half of
// detect_angle to either side of forward.
bool Bird::Sees(Vec3 pos, float dist) const {
    if (dist < detect_360_range) return true;
    Vec3 to = math::Horizontal(pos - GetTransform().Position());
    Vec3 fwd = math::Horizontal(GetTransform().Forward());
    if (math::Length(to) < 1e-4f || math::Length(fwd) < 1e-4f) return true;
    return math::Angle(fwd, to) < detect_angle / 2;
}

// Needs only a yes or no, so it stops at the first player seen and searches the other creatures
// only if there was none.
void Bird::DetectThreat() {
    Vec3 pos = GetTransform().Position();
    bool found = false;
    for (PlayerCharacter* p : PlayerCharacter::GetAll()) {
        Vec3 ppos = p->GetTransform().Position();
        float d = math::Distance(ppos, pos);
        if (!p->IsDead() && d < detect_range && Sees(ppos, d)) {
            found = true;
            break;
        }
    }
    if (!found) {
        const Destructible* own = destruct_.get();
        const GroupData* own_group = own ? own->target_group : nullptr;
        const Selectable* me = GetComponent<Selectable>();
        // Any one in range will do; the grid finds one without walking every active object.
        found = SelectableIndex::Get().Nearest(pos, detect_range, [&](const Selectable* s) {
            if (s == me) return -1.0f;
            float d = math::Distance(s->GetPosition(), pos);
            const Character* ch = s->GetCharacter();
            const Destructible* other = s->GetDestructible();
            // A hunter is a living creature that can attack and belongs to another group. For
            // these distance alone decides; the bird need not be facing them.
            bool hunter =
                ch && ch->attack_enabled && other && !other->IsDead() && other->target_group != own_group;
            return hunter ? d : -1.0f;
        }) != nullptr;
    }
    if (!found) return;
    // The bird freezes first, and Update sends it up once reaction_time has passed.
    state_ = BirdState::Alerted;
    state_timer_ = 0;
    StopMoving();
}

void Bird::ShowModels(bool flying) {
    engine::Object* sit = sit_model.get();
    engine::Object* fly = fly_model.get();
    // The models are swapped only when there are two different ones; switching a shared one off
    // and on by turns would be pointless.
    if (sit && fly && sit != fly) {
        sit->SetActive(!flying);
        fly->SetActive(flying);
    }
    // One model for both: its animator shows the wings.
    engine::Object* shown = flying ? (fly ? fly : sit) : (sit ? sit : fly);
    if (shown)
        if (auto* anim = shown->GetComponentInChildren<engine::Animator>(true)) anim->SetBool("Fly", flying);
}

// The references are checked one by one, so a collider destroyed in the meantime is skipped.
void Bird::SetColliders(bool on) {
    for (auto& c : colliders_)
        if (engine::Collider* col = c.get()) col->SetEnabled(on);
}

void Bird::OnDied() {
    StopMoving();
    state_ = BirdState::Dead;
    state_timer_ = 0;
    // The sitting model must be showing before the trigger is sent, so that the death plays on the
    // model that can be seen. With no sitting model the flying one gets it.
    ShowModels(false);
    Trigger(sit_model.get() ? sit_model.get() : fly_model.get(), "Death");
}

}  // namespace Kestrow
