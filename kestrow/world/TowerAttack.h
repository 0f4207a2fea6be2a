#pragma once
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Object;
}  // namespace engine

namespace Kestrow {

class Destructible;

// A defence tower: every cooldown it shoots a projectile at the nearest enemy in range.
class TowerAttack : public engine::Component {
public:
    int attack_damage = 10;
    float attack_range = 20;
    float attack_cooldown = 2;  // real seconds
    engine::Ref<engine::Object> shoot_root;
    engine::TemplateRef projectile_template;

    // Aims a projectile just made: shooter, normalised direction and damage. Unset, a shot that
    // is a Projectile flies at its target, anything else hurts it at once.
    using Launch =
        std::function<void(engine::Object* projectile, Destructible* shooter, engine::Vec3 dir, int damage)>;
    static void SetLaunch(Launch launch);

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Adds real seconds to the cooldown and shoots when it runs out (what Update runs).
    void Tick(float real_dt);
    Destructible* ShootNearestEnemy();
    void Shoot(Destructible* target);
    engine::Vec3 GetShootPos() const;
    // Real seconds since the last shot (or since it was set down).
    float GetTimer() const { return timer_; }

    static engine::Registry<TowerAttack>::Walk GetAll();

private:
    engine::Registry<TowerAttack>::Membership registered_;
    float timer_ = 0;
};

}  // namespace Kestrow
