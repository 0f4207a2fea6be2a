/*
 * Picks the point lights nearest the view and the capsules that shade them, and loads both into
 * the lit shader's uniforms. The lit program must already be in use, as SetupLit arranges, because
 * glUniform calls write to the current program.
 */
#include <algorithm>

#include "engine/render/gl/GlRenderer.h"

namespace engine::gl {

void GlRenderer::SetupLocalLights(const RenderWorld& world, const Camera& camera) {
    const LocalLights& local = world.local_lights;
    PointLight lit[LocalLights::kMaxLit];
    ShadowCapsule caps[LocalLights::kMaxCapsules];
    // The player stands some way ahead of the camera: light around him, not around the lens.
    const Vec3 focus = camera.position + camera.Forward() * 12.0f;
    const int n = local.Nearest(focus, 40.0f, lit, LocalLights::kMaxLit);
    const int c = n ? local.Casting(lit, n, caps, LocalLights::kMaxCapsules) : 0;
    Vec4 pos[LocalLights::kMaxLit];
    Vec3 color[LocalLights::kMaxLit];
    // By day the sun drowns a fire's glow; at night it is all the light there is.
    const float sun = world.light.enabled ? world.light.intensity : 0.0f;
    // Sun intensity 0 gives 1.15, clamped to full glow; 0.5 gives 0.65; 1 or more stays at 0.15.
    const float day_dim = std::clamp(1.15f - sun, 0.15f, 1.0f);
    // Ground rectangle around all the lights' reach: x and y hold the least world x and z, z and w
    // the greatest. It starts inside out, so with no lights it contains no point.
    Vec4 box(1e9f, 1e9f, -1e9f, -1e9f);
    for (int i = 0; i < n; ++i) {
        pos[i] = Vec4(lit[i].position, lit[i].range);
        color[i] = lit[i].color * day_dim;
        box.x = std::min(box.x, lit[i].position.x - lit[i].range);
        box.y = std::min(box.y, lit[i].position.z - lit[i].range);
        box.z = std::max(box.z, lit[i].position.x + lit[i].range);
        box.w = std::max(box.w, lit[i].position.z + lit[i].range);
    }
    Vec4 cap[LocalLights::kMaxCapsules];
    float height[LocalLights::kMaxCapsules];
    for (int i = 0; i < c; ++i) {
        cap[i] = Vec4(caps[i].base, caps[i].radius);
        // Keeps a zero or negative height from reaching the shader.
        height[i] = std::max(caps[i].height, 0.1f);
    }
    glUniform4fv(lit_.U("u_point_box"), 1, &box[0]);
    glUniform1i(lit_.U("u_point_count"), n);
    if (n) {
        glUniform4fv(lit_.U("u_point_pos"), n, &pos[0][0]);
        glUniform3fv(lit_.U("u_point_color"), n, &color[0][0]);
    }
    glUniform1i(lit_.U("u_capsule_count"), c);
    if (c) {
        glUniform4fv(lit_.U("u_capsule"), c, &cap[0][0]);
        glUniform1fv(lit_.U("u_capsule_height"), c, height);
    }
    local_lit_count_ = n;
}

}  // namespace engine::gl
