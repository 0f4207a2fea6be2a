#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

// Swimming state and speed; entering and leaving water come with the locomotion rules.
class PlayerCharacterSwim : public engine::Component {
public:
    float swim_speed = 2;
    bool is_swimming = false;

    static void Reflect(engine::TypeBuilder& t);
    bool IsSwimming() const { return is_swimming; }
    float GetSwimSpeed() const { return swim_speed; }
};

}  // namespace Kestrow
