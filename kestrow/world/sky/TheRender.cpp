/*
 * Drives the scene's ambient light, sun and sky from the game hour and the weather's light factor.
 * Start sets plain levels for the hour and keeps the sun with its authored rotation; Update then
 * moves the levels towards their targets each frame, greys the sky by the same slow step and, on a
 * timer, refreshes which selectables are active by distance. Snap jumps to the levels of the
 * moment and ends in Update. Daylight is the curve that the ambient, sun and shadow targets share.
 */
#include "kestrow/world/sky/TheRender.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/LightComponent.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/data/GameData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/sky/WeatherSystem.h"

namespace Kestrow {
namespace {

engine::Ref<TheRender>& TheRenderInstance() {
    static engine::Ref<TheRender> instance;
    return instance;
}

// Without player data the clock reads noon, so such a scene gets full daylight.
float Hour() {
    const PlayerData* d = PlayerData::Get();
    return d ? d->day_time : 12.0f;
}

// Lands exactly on the target once it is within one step, so a level neither overshoots nor
// jitters; a step of 0 holds it still.
float MoveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

// An S-curve from 0 at a to 1 at b, flat at both ends. It divides by b - a, so the two must
// differ.
float TheRenderSmooth(float a, float b, float v) {
    float t = std::clamp((v - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

KESTROW_REGISTER_COMPONENT(TheRender);

void TheRender::Reflect(engine::TypeBuilder& t) { t.Field("fade_speed", &TheRender::fade_speed); }

TheRender* TheRender::Get() { return TheRenderInstance().get(); }

void TheRender::OnDestroy() {
    // Only the current instance clears the reference, so one that has already taken over in Start
    // stays reachable.
    if (TheRenderInstance().get() == this) TheRenderInstance().reset();
}

engine::LightComponent* TheRender::GetDirectionalLight() {
    for (engine::LightComponent* l : engine::Object::FindObjectsOfType<engine::LightComponent>())
        if (l->type == engine::LightType::Directional) return l;
    return nullptr;
}

float TheRender::GetLightMult() const {
    WeatherSystem* w = WeatherSystem::Get();
    return w ? w->GetLightMult() : 1.0f;
}

// The product of a dawn ramp and a falling dusk ramp: at 5.25 dawn is half done and dusk has not
// begun, giving 0.5; at 18.75 it is 0.5 again on the way down.
float TheRender::Daylight(float hour) {
    // The second fmod brings negative hours into range: -1 becomes 23, and 25 becomes 1.
    hour = std::fmod(std::fmod(hour, 24.0f) + 24.0f, 24.0f);
    // Day is full from 06:00 to 18:00, the hours the clock and TheGame::IsNight call day: dawn
    // comes before the morning starts and dusk after the evening begins.
    return TheRenderSmooth(4.5f, 6, hour) * (1 - TheRenderSmooth(18, 19.5f, hour));
}

engine::Quat TheRender::SunRotation(const engine::Quat& start_rot, float hour) {
    // Multiplying on the left turns the authored rotation about the world's vertical, so the sun
    // keeps its height: hour 6 adds a yaw of 270, noon a full 360.
    return engine::math::Euler(0, hour * 360.0f / 24.0f + 180.0f, 0) * start_rot;
}

float TheRender::TargetAmbient(float hour) const {
    const GameData& g = GameData::Get();
    float d = Daylight(hour);
    return g.night_light_ambient_intensity +
           (g.day_light_ambient_intensity - g.night_light_ambient_intensity) * d;
}

float TheRender::TargetSun(float hour) const {
    const GameData& g = GameData::Get();
    float d = Daylight(hour);
    return g.night_light_dir_intensity + (g.day_light_dir_intensity - g.night_light_dir_intensity) * d;
}

void TheRender::ApplySky(float hour) { engine::RenderSystem::GetWorld().environment.SetTimeOfDay(hour); }

void TheRender::Start() {
    TheRenderInstance() = this;
    float hour = Hour();
    const GameData& g = GameData::Get();
    // The weather factor is left to the fade, as the light is at its plain level at start.
    engine::RenderSystem::GetWorld().environment.ambient_intensity = TargetAmbient(hour);
    ApplySky(hour);
    engine::LightComponent* sun = GetDirectionalLight();
    dir_light_ = sun;
    if (!sun) return;
    // Read before the first turn below: later rotations are built from this one, so they do not
    // pile up.
    start_rot_ = sun->GetTransform().Rotation();
    sun->intensity = TargetSun(hour);
    sun->shadow_strength = Daylight(hour);
    if (g.rotate_shadows) sun->GetTransform().SetRotation(SunRotation(start_rot_, hour));
}

void TheRender::Snap() {
    float hour = Hour(), m = GetLightMult();
    overcast_ = std::clamp(1 - m, 0.0f, 1.0f);
    engine::RenderSystem::GetWorld().environment.ambient_intensity = m * TargetAmbient(hour);
    if (engine::LightComponent* sun = dir_light_.get()) {
        sun->intensity = m * TargetSun(hour);
        sun->shadow_strength = Daylight(hour);
    }
    // Update finds ambient and sun already at their targets, and adds the sky colours, the grey
    // and the sun's rotation.
    Update();
}

void TheRender::Update() {
    float dt = engine::Time::DeltaTime();
    float hour = Hour();
    float m = GetLightMult();
    const GameData& g = GameData::Get();
    // One step serves the ambient, sun, shadow and overcast levels: at 0.2 per second a change of
    // 1 takes five seconds.
    float step = fade_speed * dt;
    auto& env = engine::RenderSystem::GetWorld().environment;
    env.ambient_intensity = MoveTowards(env.ambient_intensity, m * TargetAmbient(hour), step);
    // The hour's colours go in before the grey is blended over them; blending into last frame's
    // result would drift to full grey.
    ApplySky(hour);
    // Overcast skies go grey with the light, and as slowly.
    overcast_ = MoveTowards(overcast_, std::clamp(1 - m, 0.0f, 1.0f), step);
    if (overcast_ > 0) {
        float k = overcast_, day = Daylight(hour);
        auto grey = [](float v) { return engine::Color{0.55f * v, 0.58f * v, 0.62f * v, 1}; };
        env.sky_top = engine::Color::Lerp(env.sky_top, grey(0.4f + 0.6f * day), k);
        env.sky_horizon = engine::Color::Lerp(env.sky_horizon, grey(0.5f + 0.5f * day), k);
        env.fog_color = env.sky_horizon;
    }
    // With a light factor of 0.5 the sun heads for half its level and the shadows for 0.6 of
    // theirs; from about 0.83 up the shadows keep full strength.
    if (engine::LightComponent* sun = dir_light_.get()) {
        sun->intensity = MoveTowards(sun->intensity, m * TargetSun(hour), step);
        // Clouds soften the shadows as they dim the sun.
        sun->shadow_strength =
            MoveTowards(sun->shadow_strength, Daylight(hour) * std::min(1.0f, m * 1.2f), step);
        if (g.rotate_shadows) sun->GetTransform().SetRotation(SunRotation(start_rot_, hour));
    }
    update_timer_ += dt;
    if (update_timer_ > g.optim_refresh_rate) {
        update_timer_ = 0;
        if (TheCamera* cam = TheCamera::Get())
            Selectable::RefreshActiveByDistance(Selectable::OptimPoint(*cam));
    }
}

}  // namespace Kestrow
