#pragma once
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Collider;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class PlayerCharacter;
class Selectable;

// A door that opens and closes when used; while open its collider lets walkers through. The
// state lives in memory only: a loaded game starts with every door closed.
class Door : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder&) {}
    void Awake() override;
    void Start() override;

    void OnUse(PlayerCharacter* character);
    bool IsOpened() const { return opened_; }

private:
    bool opened_ = false;
    engine::Ref<Selectable> select_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Collider> collider_;
};

}  // namespace Kestrow
