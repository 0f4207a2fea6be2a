#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// Climbing state and movement; ladders come with the locomotion rules.
class PlayerCharacterClimb : public engine::Component {
public:
    bool is_climbing = false;
    engine::Vec3 climb_move{0};

    static void Reflect(engine::TypeBuilder&) {}
    bool IsClimbing() const { return is_climbing; }
    engine::Vec3 GetClimbMove() const { return climb_move; }
};

}  // namespace Kestrow
