#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;

// Drives the character model's animator from the character's state: walking, busy work,
// sleep and fishing loops, take and triggered one-shots.
class PlayerCharacterAnim : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder&) {}
    void Start() override;
    void Update() override;

private:
    engine::Ref<PlayerCharacter> character_;
    engine::Ref<engine::Animator> animator_;
};

}  // namespace Kestrow
