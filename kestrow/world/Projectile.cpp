/*
 * Flies a shot frame by frame and spends it on the first thing that accepts a hit. The shooter
 * supplies damage, direction and itself as the source, and may bend the start of the flight with a
 * curve. Each frame moves the projectile and then sweeps the path just covered, while trigger
 * events report contacts too; both routes end in the same hit test. A shared spent flag keeps
 * damage and removal to one time, whether a hit or the time limit ends the flight.
 */
#include "kestrow/world/Projectile.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/world/Destructible.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(Projectile);

void Projectile::Reflect(engine::TypeBuilder& t) {
    t.Field("speed", &Projectile::speed)
        .Field("duration", &Projectile::duration)
        .Field("gravity", &Projectile::gravity)
        .Field("shoot_sound", &Projectile::shoot_sound)
        .Field("hit_radius", &Projectile::hit_radius);
}

void Projectile::Start() {
    if (!shoot_sound.empty()) TheAudio::SFX("projectile", shoot_sound, 0.8f);
}

void Projectile::SetInitialCurve(engine::Vec3 curve_dir, float dist) {
    curve_dir_ = curve_dir;
    // The bend covers 1.25 times the given distance: 8 becomes 10, which lasts one second at speed
    // 10.
    curve_dist_ = dist * 1.25f;
}

void Projectile::AimAt(engine::Vec3 point) {
    engine::Vec3 from = GetTransform().Position();
    float dist = glm::length(point - from);
    if (dist < 1e-4f) return;
    // Level flight falls gravity * speed per second squared: half that times t^2, t = dist / speed.
    float drop = speed > 0.01f ? 0.5f * gravity * dist * dist / speed : 0;
    // With speed 10, gravity 0.2 and a distance of 20, the flight takes 2 seconds and the aim is
    // lifted by 4.
    engine::Vec3 to = point + engine::Vec3{0, drop, 0} - from;
    dir = glm::normalize(to);
    GetTransform().SetRotation(engine::math::LookRotation(dir));
}

engine::Vec3 Projectile::AimPoint(const Destructible& target) {
    if (target.attack_center) return target.GetCenter();
    for (engine::Collider* c : target.GetObject()->GetComponentsInChildren<engine::Collider>())
        if (c->Enabled() && !c->IsTrigger()) return c->GetBounds().center;
    return target.GetCenter();
}

void Projectile::Update() {
    if (spent_ || TheGame::IsGamePaused()) return;
    float dt = engine::Time::DeltaTime();
    engine::Transform& tr = GetTransform();
    engine::Vec3 from = tr.Position();
    engine::Vec3 facing;
    if (curve_dist_ > 0.01f && timer_ * speed < curve_dist_) {
        // t is the share of the curve already flown; at 0.5 both directions count equally. Gravity
        // leaves dir alone until the curve is over.
        float t = std::clamp(timer_ * speed / curve_dist_, 0.0f, 1.0f);
        facing = curve_dir_ * (1 - t) + dir * t;
        tr.SetPosition(from + facing * speed * dt);
    } else {
        tr.SetPosition(from + dir * speed * dt);
        // dir is scaled by speed in every move, so gravity 0.2 at speed 10 pulls down by 2 units
        // per second squared.
        dir += engine::Vec3{0, -1, 0} * gravity * dt;
        facing = dir;
    }
    if (glm::length(facing) > 0.0001f) tr.SetRotation(engine::math::LookRotation(glm::normalize(facing)));

    // A fast projectile steps past thin targets between frames, so the path is swept as well
    // as the trigger events of its own collider.
    engine::Vec3 step = tr.Position() - from;
    float len = glm::length(step);
    if (len > 0.0001f) {
        // The cast starts at the old position and reaches hit_radius past the new one: a step of
        // 0.2 with radius 0.15 checks 0.35.
        auto hits = engine::Physics::RaycastAll(from, step / len, len + hit_radius, engine::kAllLayers,
                                                engine::QueryTriggers::Collide);
        for (const engine::RaycastHit& h : hits)
            if (engine::Collider* c = h.collider.get(); c && Touch(*c)) return;
    }

    timer_ += dt;
    if (timer_ > duration) {
        spent_ = true;
        engine::Object::Destroy(GetObject());
    }
}

void Projectile::OnTriggerEnter(engine::Collider& other) { Touch(other); }

bool Projectile::Touch(engine::Collider& other) {
    if (spent_ || !other.GetObject()) return false;
    engine::Object* o = other.GetObject();
    if (Destructible* d = o->GetComponentInParent<Destructible>(); d && !d->attack_melee_only) {
        // A dead target does not spend the shot, which flies on through it.
        if (d->IsDead()) return false;
        if (PlayerCharacter* p = player_shooter.get())
            d->TakeDamage(p, damage);
        else if (Destructible* s = shooter.get())
            d->TakeDamage(s, damage);
        else
            d->TakeDamage(damage);
        spent_ = true;
        engine::Object::Destroy(GetObject());
        return true;
    }
    if (PlayerCharacterCombat* combat = o->GetComponentInParent<PlayerCharacterCombat>()) {
        PlayerCharacter* own = player_shooter.get();
        // The player who fired is passed through, so a shot that starts inside their own collider
        // does not hurt them.
        if (own && combat->GetCharacter() == own) return false;
        combat->TakeDamage(damage);
        spent_ = true;
        engine::Object::Destroy(GetObject());
        return true;
    }
    return false;
}

}  // namespace Kestrow
