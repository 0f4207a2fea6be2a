#pragma once
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
class Object;
class TypeBuilder;
class UiImage;
}  // namespace engine

namespace Kestrow {

// The indicator over the player while a timed action runs: it fills over the action's
// duration, facing the screen, and removes itself when full. The player removes it earlier
// when the action is cancelled.
class ActionProgress : public engine::Component {
public:
    engine::Ref<engine::UiImage> fill;
    // A world-space bar without a canvas: scaled along x from 0 to 1.
    engine::Ref<engine::Object> fill_bar;
    float duration = 1;
    bool manual = false;
    float manual_value = 0;
    float timer = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    float GetFill() const { return fill_value_; }
    // The per-frame step for a frame time (what Update runs).
    void Step(float dt);

private:
    void SetFill(float v);
    float fill_value_ = 0;
};

}  // namespace Kestrow
