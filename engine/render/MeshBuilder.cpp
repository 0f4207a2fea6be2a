/*
 * Adds shapes as triangles to one growing mesh. The shape methods work out corners in local space,
 * and many let the outward helpers order them so that the face looks away from an inner point.
 * Triangle then applies the transform and colour and appends three vertices, while Append copies
 * another mesh's arrays directly. Transform and colour stay in force until set again, and
 * NextSubMesh has to come before the shapes of the new slot.
 */
#include "engine/render/MeshBuilder.h"

#include <cmath>

namespace engine {
namespace {
using Mat3 = glm::mat3;
constexpr float kMeshBuilderPi = 3.14159265358979f;
}  // namespace

MeshBuilder& MeshBuilder::NextSubMesh() {
    uint32_t start = subs_.empty() ? 0 : subs_.back().first_index + subs_.back().index_count;
    uint32_t n = static_cast<uint32_t>(mesh_.indices.size());
    // The first call closes everything added so far as sub-mesh 0; later calls close the open one.
    // After a box of 36 indices the list is {0, 36} and {36, 0}, and that last zero is filled in
    // by the next call or by Build.
    if (subs_.empty())
        subs_.push_back({0, n});
    else
        subs_.back().index_count = n - subs_.back().first_index;
    (void)start;
    subs_.push_back({n, 0});
    return *this;
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc) {
    Vec3 pa = P(a), pb = P(b), pc = P(c);
    // A mirroring transform turns the winding inside out.
    if (glm::determinant(Mat3(transform_)) < 0) {
        // Swapping two corners restores the winding; the uvs move along or the texture would land
        // on the wrong corners.
        std::swap(pb, pc);
        std::swap(ub, uc);
    }
    Vec3 n = math::Normalized(glm::cross(pb - pa, pc - pa));
    // Leaves before anything is appended, so shapes may pass faces with coinciding corners.
    if (math::SqrLength(n) == 0) return;  // degenerate
    uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    // Triangles do not share vertices, because each face needs its own normal to look flat.
    for (auto [p, uv] : {std::pair{pa, ua}, std::pair{pb, ub}, std::pair{pc, uc}}) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.uvs.push_back(uv);
        mesh_.colors.push_back(color_);
    }
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Triangle(a, b, c, {0, 0}, {0, 1}, {1, 1});
    Triangle(a, c, d, {0, 0}, {1, 1}, {1, 0});
}

void MeshBuilder::OutwardTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 center) {
    // Tested before the transform is applied, so center has to be in local space too.
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, (a + b + c) / 3.0f - center) < 0) std::swap(b, c);
    Triangle(a, b, c);
}

void MeshBuilder::OutwardQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 center) {
    Vec3 n = glm::cross(b - a, c - a);
    // When a and b coincide the first half has no area, so the second half supplies the normal.
    if (math::SqrLength(n) < 1e-12f) n = glm::cross(c - a, d - a);
    if (glm::dot(n, (a + b + c + d) / 4.0f - center) < 0) {
        std::swap(b, d);
    }
    Quad(a, b, c, d);
}

void MeshBuilder::Box(Vec3 s) {
    Vec3 h = s * 0.5f;
    Vec3 v[8];
    // Bits 0, 1 and 2 of i choose the side in x, y and z: corner 5 is (+x, -y, +z). The rows of f
    // go round the edge of a face, in either direction.
    for (int i = 0; i < 8; ++i) v[i] = Vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const int f[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto& q : f) OutwardQuad(v[q[0]], v[q[1]], v[q[2]], v[q[3]], Vec3(0));
}

void MeshBuilder::Sphere(float r, int seg, int rings) {
    seg = std::max(seg, 3);
    rings = std::max(rings, 2);
    auto at = [&](int i, int j) {
        float th = kMeshBuilderPi * i / rings, ph = 2 * kMeshBuilderPi * j / seg;
        return Vec3(r * std::sin(th) * std::cos(ph), r * std::cos(th), r * std::sin(th) * std::sin(ph));
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < seg; ++j) {
            Vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // At a pole two corners of the cell coincide, so one triangle fills it: 10 segments by
            // 6 rings give 20 pole triangles and 80 others.
            if (i == 0)
                OutwardTriangle(a, c, d, Vec3(0));
            else if (i == rings - 1)
                OutwardTriangle(a, b, c, Vec3(0));
            else
                OutwardQuad(a, b, c, d, Vec3(0));
        }
}

void MeshBuilder::Cylinder(float r, float h, int seg, float top_r) {
    seg = std::max(seg, 3);
    // A negative top radius means a straight cylinder; zero is kept and makes a cone.
    if (top_r < 0) top_r = r;
    float y0 = -h / 2, y1 = h / 2;
    auto ring = [&](float rad, float y, int j) {
        float ph = 2 * kMeshBuilderPi * j / seg;
        return Vec3(rad * std::cos(ph), y, rad * std::sin(ph));
    };
    for (int j = 0; j < seg; ++j) {
        Vec3 a = ring(r, y0, j), b = ring(r, y0, j + 1), c = ring(top_r, y1, j + 1), d = ring(top_r, y1, j);
        Vec3 mid = Vec3(0, 0, 0);
        if (top_r > 1e-5f)
            OutwardQuad(a, b, c, d, mid);
        else
            OutwardTriangle(a, b, d, mid);
        // The inner point of a cap only has to be on the right side of its plane, so one unit
        // inwards works whatever the height.
        if (r > 1e-5f) OutwardTriangle(Vec3(0, y0, 0), a, b, Vec3(0, y0 + 1, 0));
        if (top_r > 1e-5f) OutwardTriangle(Vec3(0, y1, 0), d, c, Vec3(0, y1 - 1, 0));
    }
}

void MeshBuilder::Cone(float r, float h, int seg) { Cylinder(r, h, seg, 0); }

void MeshBuilder::Capsule(float r, float h, int seg) {
    seg = std::max(seg, 3);
    int half_rings = std::max(2, seg / 4);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. A height below two
    // radii gives 0, and the result is a sphere of radius r, taller than asked for.
    float body = std::max(0.0f, h - 2 * r) / 2;
    // Latitude rings from the top pole to the bottom one, the equator doubled for the body.
    std::vector<std::pair<float, float>> lat;  // (radius, y)
    for (int i = 0; i <= half_rings; ++i) {
        float th = kMeshBuilderPi / 2 * i / half_rings;
        lat.push_back({r * std::sin(th), body + r * std::cos(th)});
    }
    for (int i = half_rings; i >= 0; --i) {
        float th = kMeshBuilderPi / 2 * i / half_rings;
        lat.push_back({r * std::sin(th), -body - r * std::cos(th)});
    }
    auto at = [&](size_t i, int j) {
        float ph = 2 * kMeshBuilderPi * j / seg;
        return Vec3(lat[i].first * std::cos(ph), lat[i].second, lat[i].first * std::sin(ph));
    };
    for (size_t i = 0; i + 1 < lat.size(); ++i) {
        // Without a straight part the two equator rows coincide and would give faces of no height.
        if (std::abs(lat[i].second - lat[i + 1].second) < 1e-6f) continue;
        for (int j = 0; j < seg; ++j) {
            Vec3 a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            // Centre each face's outward test on the axis at its own height, so the
            // straight body faces point sideways.
            Vec3 mid(0, (a.y + d.y) / 2, 0);
            if (lat[i].first < 1e-6f)
                OutwardTriangle(a, c, d, mid);
            else if (lat[i + 1].first < 1e-6f)
                OutwardTriangle(a, b, c, mid);
            else
                OutwardQuad(a, b, c, d, mid);
        }
    }
}

void MeshBuilder::Plane(float sx, float sz, int cols, int rows) {
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            float x0 = -sx / 2 + sx * j / cols, x1 = -sx / 2 + sx * (j + 1) / cols;
            float z0 = -sz / 2 + sz * i / rows, z1 = -sz / 2 + sz * (i + 1) / rows;
            Vec2 u0(float(j) / cols, float(i) / rows), u1(float(j + 1) / cols, float(i + 1) / rows);
            // Seen from above (+y) with +z up the screen, (x0,z0)->(x0,z1)->(x1,z1) is clockwise.
            Triangle({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, u0, {u0.x, u1.y}, u1);
            Triangle({x0, 0, z0}, {x1, 0, z1}, {x1, 0, z0}, u0, u1, {u1.x, u0.y});
        }
}

void MeshBuilder::HeightField(int cols, int rows, float cell, const std::function<float(int, int)>& height,
                              const std::function<Color(Vec3, Vec3)>& color) {
    Color keep = color_;
    // Heights are asked for corners 0 to cols and 0 to rows inclusive, more than once for a shared
    // corner, so the callback must answer the same each time or cracks appear.
    auto pos = [&](int i, int j) { return Vec3(i * cell, height(i, j), j * cell); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            Vec3 a = pos(i, j), b = pos(i, j + 1), c = pos(i + 1, j + 1), d = pos(i + 1, j);
            // Alternate the diagonal so the faceting does not streak.
            bool flip = ((i + j) & 1) != 0;
            Vec3 t[2][3] = {{a, b, c}, {a, c, d}};
            if (flip) {
                t[0][0] = a;
                t[0][1] = b;
                t[0][2] = d;
                t[1][0] = b;
                t[1][1] = c;
                t[1][2] = d;
            }
            for (auto& tri : t) {
                if (color) {
                    Vec3 n = math::Normalized(glm::cross(tri[1] - tri[0], tri[2] - tri[0]));
                    // One colour per triangle, taken at its centroid and before the transform.
                    color_ = color((tri[0] + tri[1] + tri[2]) / 3.0f, n);
                }
                Triangle(tri[0], tri[1], tri[2], {tri[0].x, tri[0].z}, {tri[1].x, tri[1].z},
                         {tri[2].x, tri[2].z});
            }
        }
    color_ = keep;
}

void MeshBuilder::Append(const Mesh& m) {
    uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled, (1, 1,
    // 0) turns into (0.5, 1, 0) before normalising. The transform has to be invertible.
    Mat4 nm = glm::transpose(glm::inverse(transform_));
    for (size_t i = 0; i < m.positions.size(); ++i) {
        mesh_.positions.push_back(P(m.positions[i]));
        Vec3 n = i < m.normals.size() ? m.normals[i] : math::kUp;
        mesh_.normals.push_back(math::Normalized(Vec3(nm * Vec4(n, 0))));
        mesh_.uvs.push_back(i < m.uvs.size() ? m.uvs[i] : Vec2(0));
        Color c = i < m.colors.size() ? m.colors[i] : Color{};
        mesh_.colors.push_back({c.r * color_.r, c.g * color_.g, c.b * color_.b, c.a * color_.a});
    }
    // The source's own sub-mesh ranges are not carried over; its triangles join the open sub-mesh.
    for (uint32_t idx : m.indices) mesh_.indices.push_back(base + idx);
}

MeshPtr MeshBuilder::Build(const std::string& name) const {
    auto m = std::make_shared<Mesh>(mesh_);
    m->name = name;
    if (!subs_.empty()) {
        // Closes the last range in the copy only, so the builder can go on and be built again.
        m->submeshes = subs_;
        m->submeshes.back().index_count =
            static_cast<uint32_t>(m->indices.size()) - m->submeshes.back().first_index;
    }
    m->MarkChanged();
    return m;
}

}  // namespace engine
