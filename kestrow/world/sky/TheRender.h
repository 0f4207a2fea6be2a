#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class LightComponent;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

// The scene's light over the day: sun and ambient levels fade between night and day (dimmed
// by the weather), the sky colours follow the hour, the sun turns with it, and every
// optim_refresh_rate seconds far selectables are switched off.
class TheRender : public engine::Component {
public:
    float fade_speed = 0.2f;  // intensity units per second

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static TheRender* Get();
    static engine::LightComponent* GetDirectionalLight();
    float GetLightMult() const;

    // How much of the day level applies at an hour: 0 at night, 1 by day, rising through dawn
    // (5:00 to 8:00) and falling through dusk (17:00 to 20:00).
    static float Daylight(float hour);
    // The sun's rotation at an hour: a turn per day about the vertical, yaw 180 at midnight,
    // after the authored rotation.
    static engine::Quat SunRotation(const engine::Quat& start_rot, float hour);
    float TargetAmbient(float hour) const;
    float TargetSun(float hour) const;
    // Puts the light at the levels of the hour and weather now, skipping the fade.
    void Snap();

private:
    void ApplySky(float hour);
    engine::Ref<engine::LightComponent> dir_light_;
    engine::Quat start_rot_ = engine::math::kIdentity;
    float update_timer_ = 0;
    float overcast_ = 0;  // 0 clear .. 1 fully grey sky
};

}  // namespace Kestrow
