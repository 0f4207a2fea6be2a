/*
 * Draws one mesh into a square image with a transparent background. It sets up a small world of
 * its own, with fixed light and no fog or shadows, fits a camera to the mesh's silhouette and has
 * the renderer draw it. Without a mesh or indices, out is still resized but the result is false.
 */
#include "engine/render/IconRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

bool IconRenderer::Render(Renderer& renderer, const MeshPtr& mesh, const std::vector<MaterialPtr>& materials,
                          int size, Image& out) {
    size = std::max(size, 1);
    if (!mesh || mesh->indices.empty()) {
        out.Resize(size, size, Image::Format::RGBA8);
        return false;
    }
    RenderWorld w;
    w.environment.fog = false;
    w.environment.ambient_intensity = 1.3f;
    w.light.rotation = math::Euler(40, 150, 0);  // from behind the viewer's left shoulder
    w.light.shadows = false;
    RenderHandle h = w.Create();
    RenderInstance* i = w.Get(h);
    i->mesh = mesh;
    i->materials = materials;
    i->cast_shadows = i->receive_shadows = false;

    const Bounds& b = mesh->GetBounds();
    // The floor keeps the distance and clip range above zero for a mesh with no extent.
    float radius = std::max(glm::length(b.extents), 1e-3f);
    Camera cam;
    cam.field_of_view = 30;
    cam.clear_to_sky = false;
    cam.clear_color = {0, 0, 0, 0};
    cam.fog = false;
    Vec3 dir = math::Normalized(Vec3(-0.8f, 0.6f, 1.0f));  // in front, to the left, above
    // Distance at which the bounding sphere just fits the 30 degree view, plus 2 percent: radius 1
    // gives about 3.94.
    float dist = radius / std::sin(cam.field_of_view * 0.5f * kDeg2Rad) * 1.02f;
    cam.rotation = math::LookRotation(-dir);
    cam.pixel_width = cam.pixel_height = static_cast<float>(size);
    // Start from the bounding sphere, then pull in until the silhouette fills the frame,
    // centred on it.
    size_t step = std::max<size_t>(1, mesh->positions.size() / 4000);
    Vec3 aim = b.center;
    for (int pass = 0; pass < 4; ++pass) {
        cam.position = aim + dir * dist;
        Vec2 lo(INFINITY), hi(-INFINITY);
        for (size_t k = 0; k < mesh->positions.size(); k += step) {
            Vec3 sp = cam.WorldToScreenPoint(mesh->positions[k]);
            Vec2 ndc(sp.x / size * 2 - 1, sp.y / size * 2 - 1);
            lo = glm::min(lo, ndc);
            hi = glm::max(hi, ndc);
        }
        float reach = std::max(hi.x - lo.x, hi.y - lo.y) / 2;
        // Without positions reach is negative infinity, and for a single point it is 0; the
        // starting view then stands.
        if (!(reach > 0)) break;
        // Shift the aim so the silhouette's middle lands in the middle of the icon.
        Vec2 mid = (lo + hi) * 0.5f;
        // World units per unit of ndc at the aim's distance, which turns the offset in mid into a
        // shift.
        float half = std::tan(cam.field_of_view * 0.5f * kDeg2Rad) * dist;
        aim += cam.Right() * (mid.x * half) + cam.Up() * (mid.y * half);
        // Aims for 90 percent of the frame: a reach of 0.45 halves the distance. Perspective makes
        // each step approximate, hence several passes.
        dist *= reach / 0.9f;
    }
    cam.position = aim + dir * dist;
    // The camera may now be close to the mesh, so the near plane is kept positive.
    cam.near_clip = std::max(0.01f, dist - radius * 1.5f);
    cam.far_clip = dist + radius * 1.5f;
    return renderer.RenderToImage(w, cam, size, size, out);
}

}  // namespace engine
