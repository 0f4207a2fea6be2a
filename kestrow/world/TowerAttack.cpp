/*
 * Runs a tower's attack: Update feeds real time to Tick, which on each full cooldown looks for the
 * nearest enemy and has Shoot make a projectile aimed at it. How the shot is carried out depends
 * on one launch handler shared by all towers, with the Projectile component and then direct damage
 * as fallbacks. Towers join a common registry in Awake and leave it in OnDestroy, which is what
 * GetAll walks.
 */
#include "kestrow/world/TowerAttack.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Projectile.h"

namespace Kestrow {
namespace {
// A function-local static is built on first use, so the handler can be set from other static
// initialisers whatever their order.
TowerAttack::Launch& LaunchSlot() {
    static TowerAttack::Launch launch;
    return launch;
}
engine::Registry<TowerAttack>& TowerAttackList() {
    static engine::Registry<TowerAttack> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(TowerAttack);

void TowerAttack::SetLaunch(Launch launch) { LaunchSlot() = std::move(launch); }

void TowerAttack::Reflect(engine::TypeBuilder& t) {
    t.Field("attack_damage", &TowerAttack::attack_damage)
        .Field("attack_range", &TowerAttack::attack_range)
        .Field("attack_cooldown", &TowerAttack::attack_cooldown)
        .Field("shoot_root", &TowerAttack::shoot_root)
        .Field("projectile_template", &TowerAttack::projectile_template);
}

void TowerAttack::Awake() { registered_.Join(TowerAttackList(), this); }
void TowerAttack::OnDestroy() { registered_.Leave(); }
engine::Registry<TowerAttack>::Walk TowerAttack::GetAll() { return TowerAttackList().All(); }

void TowerAttack::Update() {
    if (TheGame::IsGamePaused() || Buildable::IsPreview(GetObject())) return;
    Tick(engine::Time::UnscaledDeltaTime());
}

void TowerAttack::Tick(float real_dt) {
    // Tested here as well as in Update, because Tick is public and can be called without it. A
    // preview gathers no cooldown.
    if (Buildable::IsPreview(GetObject())) return;
    timer_ += real_dt;
    // The timer restarts from zero and drops the excess: with a cooldown of 2, going from 1.9 to
    // 2.2 fires once and leaves 0, not 0.2. It restarts even when no enemy is in range, so one
    // arriving just afterwards waits out a full cooldown.
    if (timer_ <= attack_cooldown) return;
    timer_ = 0;
    ShootNearestEnemy();
}

Destructible* TowerAttack::ShootNearestEnemy() {
    Destructible* target =
        Destructible::GetNearestAttack(AttackTeam::Enemy, GetTransform().Position(), attack_range);
    if (target) Shoot(target);
    return target;
}

engine::Vec3 TowerAttack::GetShootPos() const {
    return shoot_root ? shoot_root->GetTransform().Position()
                      : GetTransform().Position() + engine::Vec3(0, 2, 0);
}

void TowerAttack::Shoot(Destructible* target) {
    if (!target || target->IsDead() || !projectile_template) return;
    // A target asleep out of the camera's sight has its body out of the physics world.
    if (AnimalWild* animal = target->GetComponent<AnimalWild>()) animal->Wake();
    engine::Vec3 from = GetShootPos();
    engine::Vec3 aim = Projectile::AimPoint(*target);
    engine::Vec3 to = aim - from;
    float len = glm::length(to);
    // Dividing by a length near zero would give a useless direction, so a target right at the
    // muzzle gets a fixed one.
    engine::Vec3 dir = len > 1e-4f ? to / len : engine::Vec3(0, 0, 1);
    engine::Object* shot = engine::TemplateLoader::Instantiate(projectile_template, from,
                                                               engine::math::LookRotation(dir), nullptr);
    if (!shot) return;
    // The handler comes first and takes over the shot completely: neither the Projectile setup nor
    // the direct damage below runs after it.
    if (LaunchSlot()) {
        LaunchSlot()(shot, GetComponent<Destructible>(), dir, attack_damage);
        return;
    }
    if (Projectile* p = shot->GetComponent<Projectile>()) {
        p->dir = dir;
        p->AimAt(aim);
        p->damage = attack_damage;
        p->shooter = GetComponent<Destructible>();
        return;
    }
    // Nothing can fly this shot, so it is removed and the damage lands at once, credited to the
    // tower if it has a Destructible.
    engine::Object::Destroy(shot);
    if (Destructible* self = GetComponent<Destructible>())
        target->TakeDamage(self, attack_damage);
    else
        target->TakeDamage(attack_damage);
}

}  // namespace Kestrow
