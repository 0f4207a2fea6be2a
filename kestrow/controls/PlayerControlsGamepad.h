#pragma once
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

class PlayerControls;

// Binds a connected game controller to the gamepad hooks of the controls with the same
// player id, and unbinds it when the controller goes away. Without a controller it does
// nothing, so keyboard and touch play are unchanged. The hooks are read only in gamepad
// mode, which a controller switches on by itself only outside mobile mode.
class PlayerControlsGamepad : public engine::Component {
public:
    static constexpr int kExecutionOrder = -210;  // before the controls poll the hooks

    int player_id = 0;

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Update() override;
    void OnDestroy() override;

    bool IsBound() const { return bound_.get() != nullptr; }
    static void Bind(PlayerControls& controls);
    static void Unbind(PlayerControls& controls);

private:
    void Release(PlayerControls& controls);

    engine::Ref<PlayerControls> bound_;
    bool mode_set_ = false;  // gamepad mode was switched on by the binding
};

}  // namespace Kestrow
