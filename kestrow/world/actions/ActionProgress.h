#pragma once
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
class UiImage;
}  // namespace engine

namespace Kestrow {

// The small indicator above the player while a timed, cancellable action runs. It fills over
// `duration` and removes itself once full; the character removes it sooner when the action is
// cancelled.
class ActionProgress : public engine::Component {
public:
    engine::Ref<engine::UiImage> fill;
    // A world-space bar whose local x scale shows the fill, for indicators built of meshes.
    engine::Ref<engine::Object> fill_bar;
    float duration = 1;
    bool manual = false;
    float manual_value = 0;
    float timer = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Update() override;

    // One frame of the indicator (what Update runs when the game is not paused).
    void Step(float dt);
    float FillAmount() const { return fill_amount_; }

private:
    void ShowFill();
    float fill_amount_ = 0;
};

}  // namespace Kestrow
