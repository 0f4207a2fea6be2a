/*
 * Builds a flat grid of quads in the XZ plane, centred on the origin, and hands it to the object's
 * renderer. Build is static and fills the mesh it is given, while RefreshMesh calls it with the
 * component's fields on a fresh mesh, so a later change to a field shows once RefreshMesh runs
 * again.
 */
#include "kestrow/world/sky/GrassMesh.h"

#include <cmath>
#include <memory>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(GrassMesh);

void GrassMesh::Reflect(engine::TypeBuilder& t) {
    t.Field("width", &GrassMesh::width)
        .Field("height", &GrassMesh::height)
        .Field("spacing", &GrassMesh::spacing);
}

void GrassMesh::Build(engine::Mesh& mesh, float width, float height, float spacing) {
    mesh = engine::Mesh{};
    mesh.name = "GrassMesh";
    if (width < 0.01f || height < 0.01f || spacing < 0.01f) return;
    // The cell count is rounded to a whole number, so the spacing is kept exactly and the far edge
    // gives way: width 1 at spacing 0.3 makes 3 cells, running from -0.5 to 0.4.
    int cols = static_cast<int>(std::nearbyint(width / spacing));
    int rows = static_cast<int>(std::nearbyint(height / spacing));
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= cols; ++j) {
            float x = static_cast<float>(j) * spacing, z = static_cast<float>(i) * spacing;
            mesh.positions.emplace_back(x - width / 2, 0, z - height / 2);
            mesh.normals.emplace_back(0, 1, 0);
            mesh.tangents.emplace_back(-1, 0, 0, -1);
            mesh.uvs.emplace_back(x / width, z / height);
        }
    for (int i = 0; i < rows; ++i) {
        // c and n are the first vertices of this row and the next. With 2 columns, row 0 has c = 0
        // and n = 3, and its first cell is the triangles 0, 4, 1 and 0, 3, 4, whose edge order
        // faces up like the normals.
        uint32_t c = static_cast<uint32_t>(i * (cols + 1)), n = c + static_cast<uint32_t>(cols) + 1;
        for (uint32_t k = 0; k < static_cast<uint32_t>(cols); ++k)
            mesh.indices.insert(mesh.indices.end(), {c + k, n + k + 1, c + k + 1, c + k, n + k, n + k + 1});
    }
    mesh.RecalculateBounds();
}

void GrassMesh::RefreshMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    Build(*mesh, width, height, spacing);
    mesh->MarkChanged();
    auto* r = GetObject()->GetComponent<engine::MeshRenderer>();
    if (!r) r = GetObject()->AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
}

}  // namespace Kestrow
