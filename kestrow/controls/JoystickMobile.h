#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
class UiAlphaGroup;
class UiRect;
}  // namespace engine

namespace Kestrow {

using engine::Vec2;

// The on-screen stick of touch play: a press in the world grabs it (it jumps under the
// finger unless fixed), dragging deflects it, and the player adds its direction to the
// keyboard's. Sizes are fractions of the screen height in pixels.
class JoystickMobile : public engine::Component {
public:
    static constexpr int kExecutionOrder = -180;  // after the pointer, before the player
    static constexpr float kKnobReach = 50;       // canvas units at full deflection
    static constexpr float kFadeSpeed = 4;        // alpha per second

    int joystick_id = 0;
    float sensitivity = 0.08f;
    float threshold = 0.02f;
    float range = 0.1f;
    bool fixed_position = false;
    float opacity = 1;          // the touch layout's, times the fade
    bool show_at_rest = false;  // the layout editor shows it where it rests
    engine::Ref<engine::UiRect> pin;
    engine::Ref<engine::UiAlphaGroup> canvas;
    engine::Ref<engine::UiRect> rect;

    bool joystick_active = false;
    bool joystick_down = false;
    Vec2 joystick_pos{0};
    Vec2 joystick_dir{0};

    static void Reflect(engine::TypeBuilder& t);
    int ExecutionOrder() const override { return kExecutionOrder; }
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static JoystickMobile* Get();
    static JoystickMobile* Get(int id);

    bool IsActive() const { return joystick_active; }
    bool IsVisible() const { return joystick_active || fixed_position; }
    Vec2 GetPosition() const { return joystick_pos; }
    Vec2 GetDir() const { return joystick_dir; }
    // Where the stick rests on screen, in pixels (its rectangle's centre).
    Vec2 RestingScreenPosition() const;

private:
    engine::Registry<JoystickMobile>::Membership registered_;
    void Place();
};

}  // namespace Kestrow
