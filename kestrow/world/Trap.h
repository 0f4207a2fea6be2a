#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Collider;
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Character;
class GroupData;

// Snaps on the first creature of its group that walks in (never an ally: a pet), hurts it, and
// waits to be set again.
// Each catch wears a construction whose durability counts uses. A Lure on the same object is
// its bait: it draws animals only while the trap is set.
class Trap : public engine::Component {
public:
    int damage = 50;
    const GroupData* target_group = nullptr;  // null: any creature
    engine::Ref<engine::Object> active_model;
    engine::Ref<engine::Object> triggered_model;

    // Real seconds after start or re-arming during which the trap holds still.
    static constexpr float kArmDelay = 2.0f;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void Trigger(Character* triggerer);
    void Activate();
    bool IsActive() const { return !triggered_; }
    // Adds real seconds to the arming clock (what Update runs).
    void Tick(float real_dt) { trigger_timer_ += real_dt; }

private:
    void ShowModels();
    // A creature the snap killed is left lying inside, where the player finds it.
    void HoldCatch(Character* caught);

    bool triggered_ = false;
    float trigger_timer_ = 0;
};

}  // namespace Kestrow
