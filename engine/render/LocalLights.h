#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// A point light as drawn this frame: colour already times intensity and flicker.
struct PointLight {
    Vec3 position{0};
    Vec3 color{0};
    float range = 8;
};

// An upright capsule that blocks point lights: what lets a character cast a shadow away
// from a fire without a shadow map per light.
struct ShadowCapsule {
    Vec3 base{0};
    float height = 1.8f;
    float radius = 0.3f;
};

// The point lights and light-blocking capsules of the frame. The renderer lights with at most
// kMaxLit of them, the nearest to the camera's focus first, so the cost per pixel is bounded
// however many fires burn.
struct LocalLights {
    static constexpr int kMaxLit = 3;
    static constexpr int kMaxCapsules = 2;
    std::vector<PointLight> lights;
    std::vector<ShadowCapsule> capsules;

    // Fills out with the lights nearest to focus that reach within reach of it, nearest first;
    // returns how many.
    int Nearest(const Vec3& focus, float reach, PointLight* out, int max) const;
    // The capsules that stand inside the range of one of the chosen lights, at most max.
    int Casting(const PointLight* lit, int n, ShadowCapsule* out, int max) const;
};

// Gathers the enabled point lights (with their flicker at time t) and shadow capsules of the
// scene.
void SyncLocalLights(LocalLights& out, float t);

}  // namespace engine
