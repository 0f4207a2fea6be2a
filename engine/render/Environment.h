#pragma once
#include "engine/core/Math.h"

namespace engine {

// The sun: a directional light shining along its rotation's forward.
struct DirectionalLight {
    bool enabled = true;
    Quat rotation = math::Euler(50, -30, 0);
    Color color{1, 0.96f, 0.88f, 1};
    float intensity = 1;
    float shadow_strength = 1;  // 0 no shadow .. 1 full
    bool shadows = true;
    float shadow_distance = 60;  // shadows are drawn this far from the camera
    Vec3 Direction() const { return rotation * math::kForward; }
};

// Sky, fog and ambient light.
struct Environment {
    Color sky_top{0.33f, 0.58f, 0.90f, 1};
    Color sky_horizon{0.72f, 0.85f, 0.96f, 1};
    Color ground{0.42f, 0.40f, 0.34f, 1};  // ambient from below
    Color ambient_color{0.75f, 0.82f, 0.95f, 1};
    float ambient_intensity = 1;
    bool fog = true;
    Color fog_color{0.72f, 0.85f, 0.96f, 1};
    float fog_start = 40, fog_end = 160;

    // Sky and fog colours of the hour (0..24): night blue, dawn and dusk warm, day blue.
    // Only the colours change; light levels are the game's.
    void SetTimeOfDay(float hour);
};

}  // namespace engine
