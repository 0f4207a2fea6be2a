/*
 * Collects the scene's point lights and shadow capsules, then picks those that matter near a
 * point. SyncLocalLights refills both lists, after which Nearest chooses lights and Casting takes
 * that choice to find the capsules they reach.
 */
#include "engine/render/LocalLights.h"

#include <algorithm>
#include <cmath>

#include "engine/render/LightComponent.h"
#include "engine/render/ShadowCapsule.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

int LocalLights::Nearest(const Vec3& focus, float reach, PointLight* out, int max) const {
    // A handful of candidates: a partial selection beats sorting every fire of a late game.
    int n = 0;
    float dist[kMaxLit + 1];
    max = std::min(max, kMaxLit);
    for (const PointLight& l : lights) {
        // Measured to the edge of the light's range, negative inside it: 20 away with range 8
        // counts as 12, so a big fire can beat a closer small one.
        const float d = glm::length(l.position - focus) - l.range;
        if (d > reach || (l.color.r + l.color.g + l.color.b) <= 0) continue;
        int at = n;
        while (at > 0 && dist[at - 1] > d) --at;
        if (at >= max) continue;
        // Shifts farther lights back to keep out sorted; when full, the last drops off.
        for (int k = std::min(n, max - 1); k > at; --k) {
            out[k] = out[k - 1];
            dist[k] = dist[k - 1];
        }
        out[at] = l;
        dist[at] = d;
        n = std::min(n + 1, max);
    }
    return n;
}

int LocalLights::Casting(const PointLight* lit, int n, ShadowCapsule* out, int max) const {
    int found = 0;
    for (const ShadowCapsule& c : capsules) {
        // Capsules are taken in list order, not by distance, until out is full.
        if (found >= max) break;
        const Vec3 mid = c.base + Vec3(0, c.height * 0.5f, 0);
        for (int i = 0; i < n; ++i) {
            // The height widens the reach, so a capsule whose middle is just outside the light
            // still counts.
            if (glm::length(lit[i].position - mid) < lit[i].range + c.height) {
                out[found++] = c;
                break;
            }
        }
    }
    return found;
}

void SyncLocalLights(LocalLights& out, float t) {
    out.lights.clear();
    out.capsules.clear();
    LightComponent::ForEachPoint([&](const LightComponent& l) {
        const Transform& tr = l.GetTransform();
        const Vec3 p = tr.Position();
        // Each light flickers on its own: the phase comes from where it stands.
        const float phase = p.x * 1.7f + p.z * 2.3f;
        // The weights sum to 1, so wave stays within 0..1 and flicker only dims: intensity 2,
        // flicker 0.4 and wave 0.5 give 1.6.
        const float wave = 0.5f + 0.25f * std::sin(t * 9.1f + phase) +
                           0.15f * std::sin(t * 23.7f + phase * 1.3f) +
                           0.1f * std::sin(t * 4.3f + phase * 0.7f);
        const float k = l.intensity * (1 - std::clamp(l.flicker, 0.0f, 1.0f) * wave);
        out.lights.push_back(
            PointLight{p, Vec3(l.color.r, l.color.g, l.color.b) * k, std::max(l.range, 0.1f)});
    });
    for (ShadowCapsuleComponent* c : ShadowCapsuleComponent::All())
        if (c->IsActiveAndEnabled())
            out.capsules.push_back(ShadowCapsule{c->GetTransform().Position(), c->height, c->radius});
}

}  // namespace engine
