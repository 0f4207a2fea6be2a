#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"  // one box type for physics and rendering (header only)

namespace engine {

// A run-time mesh: positions, normals, one uv set, optional tangents and vertex colours
// (low-poly composites paint their parts with them), triangle indices split into sub-meshes,
// one per material slot. Front faces wind clockwise seen from outside (left-handed world).
class Mesh {
public:
    struct SubMesh {
        uint32_t first_index = 0, index_count = 0;
    };

    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Vec4> tangents;  // empty or one per vertex
    std::vector<Color> colors;   // empty (white) or one per vertex
    std::vector<uint32_t> indices;
    std::vector<SubMesh> submeshes;  // empty: one sub-mesh over all indices

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    int SubMeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    SubMesh GetSubMesh(int i) const;

    const Bounds& GetBounds() const { return bounds_; }
    void RecalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    // Call after editing the arrays so the GPU copy and the bounds follow.
    void MarkChanged();
    uint32_t Revision() const { return revision_; }
    // Empty arrays are fine; mismatched array lengths or out-of-range indices are not.
    bool IsValid() const;
    void Clear();

private:
    Bounds bounds_;
    uint32_t revision_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
