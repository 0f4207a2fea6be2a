#pragma once
#include <functional>
#include <string>

#include "engine/render/Mesh.h"

namespace engine {

// Builds flat-shaded low-poly meshes. Shapes are centred on the origin and go through the
// current transform and colour, so composites are a few calls. Each shape's faces get their
// winding from its centre, so they face outward whatever order the corners come in.
class MeshBuilder {
public:
    MeshBuilder& SetColor(Color c) {
        color_ = c;
        return *this;
    }
    MeshBuilder& SetTransform(const Mat4& m) {
        transform_ = m;
        return *this;
    }
    MeshBuilder& SetTransform(const Vec3& pos, const Quat& rot = math::kIdentity,
                              const Vec3& scale = Vec3(1)) {
        return SetTransform(math::TRS(pos, rot, scale));
    }
    MeshBuilder& ResetTransform() { return SetTransform(Mat4(1)); }
    // Starts a new sub-mesh (material slot) for what follows.
    MeshBuilder& NextSubMesh();

    // One flat triangle, wound as given (clockwise seen from its front).
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {0, 1}, Vec2 uc = {1, 1});
    // Quad a-b-c-d clockwise seen from its front.
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d);

    void Box(Vec3 size = Vec3(1));
    void Sphere(float radius = 0.5f, int segments = 10, int rings = 6);
    // Height along y, centred; top and bottom radii may differ (a frustum).
    void Cylinder(float radius = 0.5f, float height = 2, int segments = 10, float top_radius = -1);
    void Cone(float radius = 0.5f, float height = 1, int segments = 10);
    // Height is the full length including the caps, like a standing pill.
    void Capsule(float radius = 0.5f, float height = 2, int segments = 10);
    // In the xz plane facing up, size_x by size_z, split in cols x rows cells.
    void Plane(float size_x = 10, float size_z = 10, int cols = 1, int rows = 1);
    // A height field over cols x rows cells of `cell` size starting at the origin corner;
    // height(i, j) for corner column i, row j. Colour may vary per corner.
    void HeightField(int cols, int rows, float cell, const std::function<float(int, int)>& height,
                     const std::function<Color(Vec3 pos, Vec3 normal)>& color = nullptr);
    // Another mesh through the transform, tinted by the colour.
    void Append(const Mesh& mesh);

    MeshPtr Build(const std::string& name) const;
    bool Empty() const { return mesh_.positions.empty(); }

private:
    void OutwardTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 center);
    void OutwardQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 center);
    Vec3 P(Vec3 p) const { return Vec3(transform_ * Vec4(p, 1)); }

    Mesh mesh_;
    std::vector<Mesh::SubMesh> subs_;
    Mat4 transform_{1};
    Color color_{1, 1, 1, 1};
};

}  // namespace engine
