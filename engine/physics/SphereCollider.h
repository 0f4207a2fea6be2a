/*
 * Describes a sphere to the physics world from its own radius and the centre that Center() gives.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    static void Reflect(TypeBuilder& t);

protected:
    ColliderShape MakeShape() const override { return ColliderShape::Sphere(radius_, Center()); }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
