#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// Height is the whole length, caps included, along `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
public:
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    int Direction() const { return direction_; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(int direction);
    static void Reflect(TypeBuilder& t);

protected:
    ColliderShape MakeShape() const override {
        return ColliderShape::Capsule(radius_, height_, direction_, Center());
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
