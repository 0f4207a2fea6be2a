#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class EquipAttach;
class ItemData;
class PlayerCharacter;

// The visual of an equipped item: follows its attachment point (and, for two-handed
// visuals, its left and right parts follow the points of those sides) after animation.
class EquipItem : public engine::Component {
public:
    static constexpr int kExecutionOrder = 50;  // late, before the camera

    const ItemData* data = nullptr;
    std::string attack_melee_anim = "Attack";
    std::string attack_ranged_anim = "Shoot";
    bool override_timing = false;
    float attack_windup = 0.7f;
    float attack_windout = 0.4f;
    engine::Ref<engine::Object> child_left, child_right;
    engine::Ref<EquipAttach> target, target_left, target_right;
    engine::Vec3 start_scale{1};

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Start() override;
    void LateUpdate() override;
    PlayerCharacter* GetCharacter() const;

private:
    bool had_target_ = false;
};

}  // namespace Kestrow
