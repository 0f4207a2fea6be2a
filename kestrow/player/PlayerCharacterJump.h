#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// A timed jump: the fall vector is set upward once, and gravity takes over after the jump time.
class PlayerCharacterJump : public engine::Component {
public:
    float jump_power = 10;
    float jump_duration = 0.2f;
    engine::Event<> onJump;

    static void Reflect(engine::TypeBuilder& t);
    void Update() override;
    // Needs ground under the feet, no busy work, no mount and no water.
    void Jump();
    bool IsJumping() const { return jump_timer_ > 0; }
    float GetJumpTimer() const { return jump_timer_; }

private:
    float jump_timer_ = 0;
};

}  // namespace Kestrow
