/*
 * Builds shape descriptions as plain values. A factory starts from the struct's defaults, sets the
 * kind and fills in what that kind uses, so a sphere's size or a box's radius is just a default.
 * Vertices, indices and heights go behind shared pointers to const, which lets copies of a shape
 * share one block.
 */
#include "engine/physics/ColliderShape.h"

namespace engine {

ColliderShape ColliderShape::Box(const Vec3& size, const Vec3& center) {
    ColliderShape s;
    s.kind = ShapeKind::Box;
    s.size = size;
    s.center = center;
    return s;
}

ColliderShape ColliderShape::Sphere(float radius, const Vec3& center) {
    ColliderShape s;
    s.kind = ShapeKind::Sphere;
    s.radius = radius;
    s.center = center;
    return s;
}

ColliderShape ColliderShape::Capsule(float radius, float height, int axis, const Vec3& center) {
    ColliderShape s;
    s.kind = ShapeKind::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = axis < 0 || axis > 2 ? 1 : axis;
    s.center = center;
    return s;
}

ColliderShape ColliderShape::Mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    ColliderShape s;
    s.kind = ShapeKind::Mesh;
    // Integer division drops an unfinished last triangle: 8 indices become 6, and fewer than 3
    // become none. It has to happen before the array turns const below.
    indices.resize(indices.size() / 3 * 3);
    s.vertices = std::make_shared<const std::vector<Vec3>>(std::move(vertices));
    s.indices = std::make_shared<const std::vector<uint32_t>>(std::move(indices));
    return s;
}

ColliderShape ColliderShape::ConvexHull(std::vector<Vec3> points) {
    ColliderShape s;
    s.kind = ShapeKind::ConvexHull;
    s.vertices = std::make_shared<const std::vector<Vec3>>(std::move(points));
    return s;
}

ColliderShape ColliderShape::Heightfield(HeightfieldData data) {
    return Heightfield(std::make_shared<const HeightfieldData>(std::move(data)));
}

ColliderShape ColliderShape::Heightfield(std::shared_ptr<const HeightfieldData> data) {
    ColliderShape s;
    s.kind = ShapeKind::Heightfield;
    s.heightfield = std::move(data);
    return s;
}

}  // namespace engine
