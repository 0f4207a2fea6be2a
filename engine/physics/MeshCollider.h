#pragma once
#include <vector>

#include "engine/physics/Collider.h"

namespace engine {

// Triangles built at run time (clockwise seen from the front; rays hit the front only),
// or with `convex` the hull of the vertices.
class MeshCollider : public Collider {
public:
    bool Convex() const { return convex_; }
    void SetConvex(bool convex);
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    static void Reflect(TypeBuilder& t);

protected:
    ColliderShape MakeShape() const override;

private:
    bool convex_ = false;
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace engine
