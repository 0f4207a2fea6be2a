// The simple collider kinds: their setters and designer fields.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/scene/Reflection.h"

namespace engine {

// Setters store the value before calling ShapeChanged, so that a shape rebuilt from there reads
// the new value and not the old one.
void BoxCollider::SetSize(const Vec3& size) {
    size_ = size;
    ShapeChanged();
}
void BoxCollider::Reflect(TypeBuilder& t) {
    Collider::Reflect(t);
    t.Field("size", &BoxCollider::size_);
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void SphereCollider::Reflect(TypeBuilder& t) {
    Collider::Reflect(t);
    t.Field("radius", &SphereCollider::radius_);
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(int direction) {
    // Anything outside 0..2 falls back to 1, the y axis: 3 and -1 both become 1, while 0 and 2 are
    // kept.
    direction_ = direction < 0 || direction > 2 ? 1 : direction;
    ShapeChanged();
}
void CapsuleCollider::Reflect(TypeBuilder& t) {
    Collider::Reflect(t);
    t.Field("radius", &CapsuleCollider::radius_);
    t.Field("height", &CapsuleCollider::height_);
    t.Field("direction", &CapsuleCollider::direction_);
}

void MeshCollider::SetConvex(bool convex) {
    convex_ = convex;
    ShapeChanged();
}
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ShapeChanged();
}
ColliderShape MeshCollider::MakeShape() const {
    // The members are passed as lvalues, so the factories copy them and this component keeps its
    // arrays for the next rebuild and for Vertices(). A convex shape leaves the indices out.
    ColliderShape s =
        convex_ ? ColliderShape::ConvexHull(vertices_) : ColliderShape::Mesh(vertices_, indices_);
    s.center = Center();
    return s;
}
void MeshCollider::Reflect(TypeBuilder& t) {
    Collider::Reflect(t);
    t.Field("convex", &MeshCollider::convex_);
}

void TerrainCollider::SetHeights(HeightfieldData data) {
    // Each call makes a new block, so shapes built from earlier heights keep their own data
    // unchanged.
    data_ = std::make_shared<const HeightfieldData>(std::move(data));
    ShapeChanged();
}
ColliderShape TerrainCollider::MakeShape() const {
    // Until SetHeights has run, data_ is null; an empty field with 0 x 0 samples stands in, so the
    // shape carries a non-null heightfield pointer either way.
    ColliderShape s =
        data_ ? ColliderShape::Heightfield(data_) : ColliderShape::Heightfield(HeightfieldData{});
    s.center = Center();
    return s;
}

KESTROW_REGISTER_COMPONENT(BoxCollider);
KESTROW_REGISTER_COMPONENT(SphereCollider);
KESTROW_REGISTER_COMPONENT(CapsuleCollider);
KESTROW_REGISTER_COMPONENT(MeshCollider);
KESTROW_REGISTER_COMPONENT(TerrainCollider);

}  // namespace engine
