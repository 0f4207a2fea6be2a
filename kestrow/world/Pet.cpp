/*
 * Runs a tameable animal as a state machine on top of its Character, which does the actual walking
 * and attacking. Commands and DetectTargets pick a state and a target, and Update then decides
 * each frame when that state ends. StopAction is the common way back to Idle and also drops the
 * targets, the follow flag and a running dig. Taming writes the owner into the save, and Start
 * reads it back so that the pet follows again after a load.
 */
#include "kestrow/world/Pet.h"

#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/DigSpot.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace math = engine::math;
using engine::Vec3;

namespace {
engine::Registry<Pet>& PetList() {
    static engine::Registry<Pet> list;
    return list;
}
const char* kMasterTag = "master";
}  // namespace

KESTROW_REGISTER_COMPONENT(Pet);

void Pet::Reflect(engine::TypeBuilder& t) {
    t.Field("follow_range", &Pet::follow_range)
        .Field("detect_range", &Pet::detect_range)
        .Field("wander_range", &Pet::wander_range)
        .Field("action_duration", &Pet::action_duration)
        .Field("can_attack", &Pet::can_attack)
        .Field("can_dig", &Pet::can_dig);
}

engine::Registry<Pet>::Walk Pet::GetAll() { return PetList().All(); }

Pet* Pet::Of(Selectable* select) { return select ? select->GetComponent<Pet>() : nullptr; }
Character* Pet::GetCharacter() const { return character_.get(); }

void Pet::Awake() {
    registered_.Join(PetList(), this);
    character_ = GetComponent<Character>();
    destruct_ = GetComponent<Destructible>();
    animator_ = GetObject()->GetComponentInChildren<engine::Animator>(true);
    wander_target_ = GetTransform().Position();
    GetTransform().SetRotation(math::Euler(0, engine::Random::Range(0.0f, 360.0f), 0));
    engine::Ref<Pet> self(this);
    // The handlers hold a Ref and look the pet up again when called, so an event that arrives
    // after the pet is gone does nothing.
    if (Character* c = character_.get())
        c->onAttack.Add(this, [self] {
            Pet* p = self.get();
            if (!p) return;
            if (engine::Animator* anim = p->animator_.get()) anim->SetTrigger("Attack");
            p->onAttack();
        });
    if (Destructible* d = destruct_.get()) {
        d->onDamaged.Add(this, [self] {
            if (Pet* p = self.get(); p && !p->IsDead()) p->onDamaged();
        });
        d->onDeath.Add(this, [self] {
            Pet* p = self.get();
            if (!p) return;
            p->ChangeState(PetState::Dead);
            if (engine::Animator* anim = p->animator_.get()) anim->SetTrigger("Death");
            p->onDeath();
        });
    }
}

void Pet::Start() {
    PlayerData* pdata = PlayerData::Get();
    std::string uid = GetUID();
    if (!pdata || uid.empty()) return;
    // A tamed scene pet lives on under a new uid and its old one is marked removed, so the placed
    // copy ends here on the next load.
    if (pdata->IsObjectRemoved(uid)) {
        engine::Object::Destroy(GetObject());
        return;
    }
    UniqueID* id = GetComponent<UniqueID>();
    std::string master = id ? id->GetSubUID(kMasterTag) : "";
    if (!master.empty() && pdata->HasCustomInt(master)) {
        master_player_ = pdata->GetCustomInt(master);
        // UntamePet stores -1, so a saved value alone does not mean the pet has an owner.
        if (master_player_ >= 0) {
            // StopAction clears follow_, so the flag has to be set after it; TamePet and Follow
            // keep the same order.
            StopAction();
            follow_ = true;
            ChangeState(PetState::Follow);
        }
    }
}

void Pet::OnDestroy() { registered_.Leave(); }

// Restarts the clock even when the state stays the same; the time limits in Update count from the
// latest call.
void Pet::ChangeState(PetState s) {
    state_ = s;
    state_timer_ = 0;
}

// ---- commands ----

void Pet::TamePet(PlayerCharacter* player) {
    Character* c = character_.get();
    PlayerData* pdata = PlayerData::Get();
    if (!player || !c || !c->data || HasMaster() || GetUID().empty() || !pdata) return;
    PetPet();
    follow_ = true;
    // A pet that already has a character record keeps its uid and skips this step.
    if (!pdata->GetCharacter(GetUID())) {
        // Placed in the scene: from now on it lives in its own record and the placed copy is
        // left out at every scene start.
        std::string old_uid = GetUID();
        TrainedCharacterData* rec = pdata->AddCharacter(c->data->id, WorldSpawn::ActiveScene(),
                                                        GetTransform().Position(), GetTransform().Rotation());
        // From here GetUID() gives the record's uid. The old one was copied beforehand because
        // RemoveObject needs it, and AddPet below must come later so that the player's list holds
        // the new one.
        c->SetUID(rec->uid);
        pdata->RemoveObject(old_uid);
    }
    master_player_ = player->player_id;
    if (PlayerCharacterData* pd = player->Data()) pd->AddPet(GetUID(), c->data->id);
    if (UniqueID* id = GetComponent<UniqueID>()) id->SetCustomInt(kMasterTag, player->player_id);
}

void Pet::UntamePet() {
    if (!HasMaster() || GetUID().empty()) return;
    StopAction();
    // The master is found through master_player_, so his pet list is updated before that field is
    // cleared. If he cannot be found, just this removal is skipped.
    if (PlayerCharacter* m = GetMaster())
        if (PlayerCharacterData* pd = m->Data()) pd->RemovePet(GetUID());
    master_player_ = -1;
    if (UniqueID* id = GetComponent<UniqueID>()) id->SetCustomInt(kMasterTag, -1);
}

void Pet::Follow() {
    if (!HasMaster()) return;
    StopAction();
    follow_ = true;
    ChangeState(PetState::Follow);
}

void Pet::StopFollow() {
    StopAction();
    follow_ = false;
    ChangeState(PetState::Idle);
}

void Pet::AttackTarget(Destructible* target) {
    if (!target) return;
    attack_target_ = target;
    action_target_.reset();
    // An ordered attack is exempt from the time and distance limits in Update. It still ends when
    // the target dies, vanishes or is more than 10 units above the pet.
    force_action_ = true;
    if (Character* c = character_.get()) c->Attack(target);
    ChangeState(PetState::Attack);
}

void Pet::MoveToTarget(Vec3 pos) {
    force_action_ = true;
    attack_target_.reset();
    action_target_.reset();
    ChangeState(PetState::MoveTo);
    if (Character* c = character_.get()) c->MoveTo(pos);
}

// Works for a wild pet too. After 2 seconds Update sends a pet with a master to Follow and one
// without to Idle.
void Pet::PetPet() {
    StopAction();
    ChangeState(PetState::Pet);
    if (engine::Animator* anim = animator_.get()) anim->SetTrigger("Pet");
}

void Pet::StopAction() {
    if (Character* c = character_.get()) c->Stop();
    force_action_ = false;
    follow_ = false;
    ChangeState(PetState::Idle);
    attack_target_.reset();
    action_target_.reset();
    // A dig cut short during its wait leaves the spot undug.
    if (dig_routine_) StopRoutine(dig_routine_);
    dig_routine_ = 0;
}

// ---- queries ----

PlayerCharacter* Pet::GetMaster() const {
    return HasMaster() ? PlayerCharacter::Get(master_player_) : nullptr;
}
bool Pet::IsMoving() const {
    const Character* c = character_.get();
    return c && c->IsMoving();
}
bool Pet::IsDead() const {
    const Character* c = character_.get();
    return state_ == PetState::Dead || (c && c->IsDead());
}
std::string Pet::GetUID() const {
    const Character* c = character_.get();
    return c ? c->GetUID() : UniqueID::IdOf(GetObject());
}
// With no master to be found the answer is false, so the pet counts as near.
bool Pet::PlayerIsFar(float distance) const {
    PlayerCharacter* m = GetMaster();
    return m && math::Distance(m->GetTransform().Position(), GetTransform().Position()) > distance;
}

// ---- frame ----

void Pet::Update() {
    if (TheGame::IsGamePaused() || state_ == PetState::Dead) return;
    Character* c = character_.get();
    if (!c || c->IsBuilding()) return;
    state_timer_ += engine::Time::DeltaTime();

    if (state_ == PetState::Idle) {
        if (state_timer_ > 2 && follow_ && HasMaster()) {
            ChangeState(PetState::Follow);
        } else if (state_timer_ > 5 && wander_range > 0.1f) {
            // The next stroll comes at a varying time: a restart at -1 takes 6 seconds to pass the
            // limit of 5, a restart at 1 takes 4.
            state_timer_ = engine::Random::Range(-1.0f, 1.0f);
            float r = engine::Random::Range(0.0f, wander_range);
            float a = engine::Random::Range(0.0f, 360.0f) * std::numbers::pi_v<float> / 180;
            // The circle is centred on where the pet stands now, not on where it began, so
            // repeated strolls can carry it farther away than wander_range.
            wander_target_ = GetTransform().Position() + Vec3(std::cos(a), 0, std::sin(a)) * r;
            c->MoveTo(wander_target_);
        }
        if (c->IsStuck()) c->Stop();
    }
    if (state_ == PetState::Follow) {
        PlayerCharacter* m = GetMaster();
        // A new follow order is given just when the pet stands still and the gap exceeds
        // follow_range: with 3, a master 2.5 away leaves it standing and one 4 away sets it off.
        if (m && !c->IsMoving() && PlayerIsFar(follow_range)) c->Follow(m->GetObject());
        if (!follow_) ChangeState(PetState::Idle);
        // May switch to Attack or Dig, whose steps below then already run in this frame.
        DetectTargets();
    }
    if (state_ == PetState::Dig && !UpdateDig()) return;
    if (state_ == PetState::Attack) {
        Destructible* t = attack_target_.get();
        if (!t || t->IsDead()) {
            StopAction();
            return;
        }
        Vec3 d = t->GetTransform().Position() - GetTransform().Position();
        // With the defaults, an attack the pet chose itself is kept for 10 seconds whatever
        // happens to the distances. After that it is dropped once the target is over 5 units away
        // or the master over 10. The height limit below applies from the first frame and to
        // ordered attacks too, but a target far below the pet does not trigger it.
        if (!force_action_ && state_timer_ > action_duration &&
            (math::Length(d) > detect_range || PlayerIsFar(2 * detect_range)))
            StopAction();
        else if (d.y > 10)
            StopAction();
    }
    if (state_ == PetState::MoveTo && c->HasReachedMoveTarget()) StopAction();
    if (state_ == PetState::Pet && state_timer_ > 2) {
        // Read once so that the state and the follow flag agree.
        bool master = HasMaster();
        ChangeState(master ? PetState::Follow : PetState::Idle);
        follow_ = master;
    }
    if (engine::Animator* anim = animator_.get()) anim->SetBool("Move", c->IsMoving());
}

void Pet::DetectTargets() {
    // A master beyond detect_range keeps the pet from starting anything new, so it does not stray
    // farther from him.
    if (PlayerIsFar(detect_range) || (!can_attack && !can_dig)) return;
    const Selectable* me = GetComponent<Selectable>();
    Vec3 pos = GetTransform().Position();
    // The first that qualifies in the active set's order wins, not the nearest.
    for (Selectable* s : Selectable::GetAllActive()) {
        if (s == me || math::Distance(s->GetPosition(), pos) >= detect_range) continue;
        Destructible* d = s->GetComponent<Destructible>();
        // Enemies with a required_item set are passed over.
        if (can_attack && d && !d->IsDead() && d->target_team == AttackTeam::Enemy && !d->required_item) {
            attack_target_ = d;
            action_target_.reset();
            if (Character* c = character_.get()) c->Attack(d);
            ChangeState(PetState::Attack);
            return;
        }
        // A spot whose own Destructible is dead is skipped.
        if (can_dig)
            if (DigSpot* spot = s->GetComponent<DigSpot>(); spot && !(d && d->IsDead())) {
                attack_target_.reset();
                action_target_ = spot->GetObject();
                ChangeState(PetState::Dig);
                if (Character* c = character_.get()) c->MoveTo(spot->GetTransform().Position());
                return;
            }
    }
}

bool Pet::UpdateDig() {
    engine::Object* spot = action_target_.get();
    if (!spot || spot->IsDestroyed()) {
        StopAction();
        return false;
    }
    Vec3 at = spot->GetTransform().Position();
    // This runs every frame while the pet stands at the spot, so the routine id keeps the
    // one-second dig from being started again.
    if (math::Distance(at, GetTransform().Position()) < 1 && !dig_routine_) {
        if (Character* c = character_.get()) {
            c->Stop();
            c->FaceTorward(at);
        }
        if (engine::Animator* anim = animator_.get()) anim->SetTrigger("Dig");
        dig_routine_ = StartRoutine(DigRoutine());
    }
    // A spot it cannot reach is given up.
    if (state_timer_ > 10 && !dig_routine_) StopAction();
    // Also true after giving up: the pet is Idle by then, so the later steps in Update pass it by
    // and just the Move flag is refreshed.
    return true;
}

engine::Routine Pet::DigRoutine() {
    co_await engine::WaitSeconds{1};
    // Cleared before StopAction, which would otherwise stop the very routine that is calling it.
    dig_routine_ = 0;
    // Looked up again because the spot may have vanished during the wait.
    if (engine::Object* spot = action_target_.get(); spot && !spot->IsDestroyed())
        if (DigSpot* d = spot->GetComponent<DigSpot>()) d->Dig();
    StopAction();
}

}  // namespace Kestrow
