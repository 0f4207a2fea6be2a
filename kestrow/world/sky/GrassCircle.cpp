/*
 * Generates a flat disc of triangles in the x-z plane and gives it to the object's renderer,
 * adding one if there is none. RefreshMesh replaces the whole mesh, so it has to run again after a
 * size field changes.
 */
#include "kestrow/world/sky/GrassCircle.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(GrassCircle);

void GrassCircle::Reflect(engine::TypeBuilder& t) {
    t.Field("radius", &GrassCircle::radius)
        .Field("spacing", &GrassCircle::spacing)
        .Field("precision", &GrassCircle::precision);
}

void GrassCircle::Build(engine::Mesh& mesh, float radius, float spacing, int precision) {
    mesh = engine::Mesh{};
    mesh.name = "GrassMesh";
    if (precision <= 0 || radius < 0.01f || spacing < 0.01f) return;
    // Radius 5 and spacing 2 give 2.5, rounded to 2 rings at 2.5 and 5: the spacing bends so that
    // the outer ring lands on the radius.
    int rings = std::max(1, static_cast<int>(std::nearbyint(radius / spacing)));
    int p = precision;
    auto add = [&](engine::Vec3 pos, engine::Vec2 uv) {
        mesh.positions.push_back(pos);
        mesh.normals.emplace_back(0, 1, 0);
        mesh.tangents.emplace_back(-1, 0, 0, -1);
        mesh.uvs.push_back(uv);
    };
    add(engine::Vec3(0), {0.5f, 0.5f});
    // One extra spoke repeats the first position, so the last segment can use spoke s + 1 without
    // wrapping round.
    for (int s = 0; s <= p; ++s) {
        float a = static_cast<float>(s) * 2.0f * 3.14159265f / static_cast<float>(p);
        for (int r = 0; r < rings; ++r) {
            float l = static_cast<float>(r + 1) / static_cast<float>(rings) * radius;
            add(engine::Vec3(std::cos(a), 0, std::sin(a)) * l,
                {std::clamp(l * std::cos(a) * 0.5f / radius + 0.5f, 0.0f, 1.0f),
                 std::clamp(l * std::sin(a) * 0.5f / radius + 0.5f, 0.0f, 1.0f)});
        }
    }
    for (int s = 0; s < p; ++s) {
        // Vertex 0 is the centre and spoke s starts at 1 + s * rings: with 3 rings, t(0) of spoke
        // 2 is 7 and u(0) is 10.
        auto t = [&](int r) { return static_cast<uint32_t>(1 + s * rings + r); };
        auto u = [&](int r) { return static_cast<uint32_t>(1 + (s + 1) * rings + r); };
        mesh.indices.insert(mesh.indices.end(), {0u, u(0), t(0)});
        for (int r = 0; r < rings - 1; ++r)
            mesh.indices.insert(mesh.indices.end(), {t(r), u(r), t(r + 1), u(r), u(r + 1), t(r + 1)});
    }
    mesh.RecalculateBounds();
}

void GrassCircle::RefreshMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    Build(*mesh, radius, spacing, precision);
    mesh->MarkChanged();
    auto* r = GetObject()->GetComponent<engine::MeshRenderer>();
    if (!r) r = GetObject()->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
}

}  // namespace Kestrow
