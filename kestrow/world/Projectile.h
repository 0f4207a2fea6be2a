#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Destructible;
class PlayerCharacter;

// What ranged weapons, creatures and towers fire: it flies, falls a little, hurts the first
// destructible or player it touches, and passes through everything else.
class Projectile : public engine::Component {
public:
    float speed = 10;
    float duration = 10;  // seconds before it removes itself
    float gravity = 0.2f;
    std::string shoot_sound;
    float hit_radius = 0.15f;  // reach of the tip when sweeping for hits

    // Set by the shooter.
    int damage = 0;
    engine::Vec3 dir{0};
    engine::Ref<PlayerCharacter> player_shooter;
    engine::Ref<Destructible> shooter;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void SetInitialCurve(engine::Vec3 curve_dir, float dist);
    // Points dir from where the projectile is at a point, lifted by what the flight there will
    // fall, so a shot at a far target arrives instead of dropping short.
    void AimAt(engine::Vec3 point);
    // Where to aim at a target: its attack centre when it has one, else the middle of its body
    // (its centre proper sits at its feet, under a small animal's collider).
    static engine::Vec3 AimPoint(const Destructible& target);
    // Hits what that collider belongs to when it may be hit; true when the projectile is spent.
    bool Touch(engine::Collider& other);
    bool IsSpent() const { return spent_; }

private:
    engine::Vec3 curve_dir_{0};
    float curve_dist_ = 0;
    float timer_ = 0;
    bool spent_ = false;
};

}  // namespace Kestrow
