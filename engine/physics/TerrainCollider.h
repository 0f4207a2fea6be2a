#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// Terrain as a height grid: much cheaper to build and to cast rays on than its triangles.
// The object's position is the grid's corner.
class TerrainCollider : public Collider {
public:
    void SetHeights(HeightfieldData data);
    const HeightfieldData* Heights() const { return data_.get(); }
    static void Reflect(TypeBuilder&) {}

protected:
    ColliderShape MakeShape() const override;

private:
    std::shared_ptr<const HeightfieldData> data_;
};

}  // namespace engine
