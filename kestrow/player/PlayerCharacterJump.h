#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// Jumping: a jump lifts the fall vector once while grounded.
class PlayerCharacterJump : public engine::Component {
public:
    float jump_power = 8;
    float jump_duration = 0.3f;

    static void Reflect(engine::TypeBuilder& t);
    void Update() override;
    void Jump();
    bool IsJumping() const { return jump_timer_ > 0; }

private:
    float jump_timer_ = 0;
};

}  // namespace Kestrow
