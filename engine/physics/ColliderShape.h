#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule, Mesh, ConvexHull, Heightfield };

// Height samples for terrain: heights[z * samples_x + x], in world units before scaling,
// spaced cell_size apart from the collider's local origin (its corner) along +x and +z.
struct HeightfieldData {
    int samples_x = 0, samples_z = 0;
    Vec2 cell_size{1, 1};
    std::vector<float> heights;
};

// What a collider is made of, in the collider's local space (before the object's scale).
// Sizes follow the designer fields: box size is the full size; capsule height is the
// whole length including both caps, along axis 0 (x), 1 (y) or 2 (z).
struct ColliderShape {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2.0f;
    int axis = 1;
    // Meshes: triangles, clockwise seen from their front; hulls: any points.
    // Shared so that copies of a shape (and its collider's rebuilds) cost nothing.
    std::shared_ptr<const std::vector<Vec3>> vertices;
    std::shared_ptr<const std::vector<uint32_t>> indices;
    std::shared_ptr<const HeightfieldData> heightfield;

    static ColliderShape Box(const Vec3& size, const Vec3& center = {0, 0, 0});
    static ColliderShape Sphere(float radius, const Vec3& center = {0, 0, 0});
    static ColliderShape Capsule(float radius, float height, int axis = 1, const Vec3& center = {0, 0, 0});
    static ColliderShape Mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    static ColliderShape ConvexHull(std::vector<Vec3> points);
    static ColliderShape Heightfield(HeightfieldData data);
    static ColliderShape Heightfield(std::shared_ptr<const HeightfieldData> data);
};

}  // namespace engine
