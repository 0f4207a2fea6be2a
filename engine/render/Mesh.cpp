/*
 * Looks up sub-mesh ranges, checks the arrays and recomputes what is derived from them. The arrays
 * are public, so bounds and revision lag behind an edit until MarkChanged runs. Normals are
 * rebuilt only on request, and doing so does not raise the revision.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

Mesh::SubMesh Mesh::GetSubMesh(int i) const {
    if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
    // An unknown index gives an empty range rather than an error.
    if (i < 0 || i >= static_cast<int>(submeshes.size())) return {};
    return submeshes[i];
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Left unnormalised, so its length, twice the triangle's area, weights the sum: a triangle
        // of area 2 counts twice as much as one of area 1.
        Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = math::Normalized(n);
}

void Mesh::MarkChanged() {
    RecalculateBounds();
    ++revision_;
}

bool Mesh::IsValid() const {
    size_t n = positions.size();
    if (!normals.empty() && normals.size() != n) return false;
    if (!uvs.empty() && uvs.size() != n) return false;
    if (!tangents.empty() && tangents.size() != n) return false;
    if (!colors.empty() && colors.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    if (std::ranges::any_of(indices, [n](uint32_t i) { return i >= n; })) return false;
    // A range may end exactly at the index count; gaps and overlaps between ranges are accepted.
    for (const SubMesh& s : submeshes)
        if (static_cast<size_t>(s.first_index) + s.index_count > indices.size()) return false;
    return true;
}

void Mesh::Clear() {
    positions.clear();
    normals.clear();
    uvs.clear();
    tangents.clear();
    colors.clear();
    indices.clear();
    submeshes.clear();
    MarkChanged();
}

}  // namespace engine
