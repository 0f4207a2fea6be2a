/*
 * A collider whose physics shape is a box made from its own size and the base class's centre.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    const Vec3& Size() const { return size_; }
    void SetSize(const Vec3& size);
    static void Reflect(TypeBuilder& t);

protected:
    ColliderShape MakeShape() const override { return ColliderShape::Box(size_, Center()); }

private:
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
