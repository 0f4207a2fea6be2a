#pragma once
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class AnimalWild;
class Character;
class PlayerCharacter;
class Selectable;

// A creature a player can mount: while ridden, the rider's movement input and clicks steer its
// body and its wild brain rests; the ride's end gives it back its own speed and rules. Seating
// the player on it is his riding component's part.
class AnimalRide : public engine::Component {
public:
    // How high a seated rider's hips stand over his origin (his riding pose lowers them).
    static constexpr float kRiderHipHeight = 0.62f;
    float ride_speed = 5;
    engine::Ref<engine::Object> ride_root;
    bool use_navmesh = true;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetRider(PlayerCharacter* player);
    void StopRide();
    void RemoveRider();
    void StopMove();

    engine::Vec3 GetRideRoot() const;
    Character* GetCharacter() const;
    PlayerCharacter* GetRider() const;
    engine::Vec3 GetMove() const;
    engine::Vec3 GetFacing() const;
    bool IsMoving() const;
    bool IsDead() const;

    // The mount nearest pos, strictly within range (ties keep the earlier one); null when none.
    static AnimalRide* GetNearest(engine::Vec3 pos, float range);
    static engine::Registry<AnimalRide>::Walk GetAll();

private:
    void OnClickFloor(engine::Vec3 pos);
    void OnClickObject(Selectable* select);
    void OnHold(engine::Vec3 pos);
    bool CommandsRider() const;

    engine::Ref<Character> character_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<AnimalWild> wild_;
    engine::Ref<PlayerCharacter> rider_;
    float regular_speed_ = 2;
    bool default_avoid_ = true;
    bool default_navmesh_ = false;
    bool subscribed_ = false;
    engine::Registry<AnimalRide>::Membership registered_;
};

}  // namespace Kestrow
