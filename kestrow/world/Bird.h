#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {
class Collider;
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Character;
class Destructible;

// Stored in content and saves: never renumber.
enum class BirdState : int { Sit = 0, Fly = 2, FlyDown = 4, Alerted = 5, Dead = 10 };

// A bird: sits near its home, takes off when a player or a hostile creature comes close, circles
// high out of sight for a while and lands again near home. Its body flies straight (no falling,
// no navigation) and its colliders are off while it is in the air.
class Bird : public engine::Component {
public:
    float wander_radius = 10;
    float fly_duration = 20;
    float sit_duration = 20;
    float detect_range = 5;
    float detect_angle = 360;
    float detect_360_range = 1;
    float reaction_time = 0.2f;
    engine::Ref<engine::Object> sit_model;
    engine::Ref<engine::Object> fly_model;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void FlyAway();
    void StopFly();
    void Land();
    void StopMoving();
    void DetectThreat();
    engine::Vec3 FindFlyPosition(engine::Vec3 pos, float radius) const;
    bool FindGroundPosition(engine::Vec3 pos, float radius, engine::Vec3& ground_pos) const;

    BirdState GetState() const { return state_; }
    bool IsFlying() const { return state_ == BirdState::Fly || state_ == BirdState::FlyDown; }
    bool IsDead() const { return state_ == BirdState::Dead; }
    engine::Vec3 GetHome() const { return start_pos_; }
    Character* GetCharacter() const;

    static engine::Registry<Bird>::Walk GetAll();

private:
    bool IsFar() const;
    bool Sees(engine::Vec3 pos, float dist) const;
    void ShowModels(bool flying);
    void SetColliders(bool on);
    void OnDied();

    engine::Ref<Character> character_;
    engine::Ref<Destructible> destruct_;
    std::vector<engine::Ref<engine::Collider>> colliders_;
    BirdState state_ = BirdState::Sit;
    float state_timer_ = 99;
    engine::Vec3 start_pos_{0};
    engine::Vec3 target_pos_{0};
    float update_timer_ = 0;
    bool dormant_ = false;
    float dormant_timer_ = 0;
    engine::Registry<Bird>::Membership registered_;
};

}  // namespace Kestrow

template <>
struct engine::EnumNames<Kestrow::BirdState> {
    static constexpr std::pair<Kestrow::BirdState, const char*> values[] = {
        {Kestrow::BirdState::Sit, "Sit"},         {Kestrow::BirdState::Fly, "Fly"},
        {Kestrow::BirdState::FlyDown, "FlyDown"}, {Kestrow::BirdState::Alerted, "Alerted"},
        {Kestrow::BirdState::Dead, "Dead"},
    };
};
