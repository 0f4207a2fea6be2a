#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
}

namespace Kestrow {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// An authored island: a height grid shaped from a few designer numbers (radius, hills, a
// lake), built once when the scene is created into a heightfield collider and a flat-shaded
// terrain mesh coloured by height and slope. The object's position is the grid's corner.
class IslandTerrain : public engine::Component {
public:
    float size = 200;  // side of the square grid
    int cells = 100;   // cells per side
    float island_radius = 80;
    float land_height = 2.5f;  // plains above the sea
    float sea_floor = -6;
    float beach_width = 0.12f;  // fraction of the radius
    float roughness = 1.2f;
    int seed = 7;
    std::vector<Vec4> hills;  // x, z, radius, height (world units)
    Vec2 lake_center{0, 0};
    float lake_radius = 0;  // 0: no lake
    float lake_level = 1.6f;
    float lake_depth = 2;

    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
    void OnDestroy() override;

    // The terrain of the scene (the last one built), or null.
    static IslandTerrain* Main();
    // Height of the built grid at a world point (bilinear); the shape function off the grid.
    float HeightAt(float x, float z) const;
    // The designer shape before sampling, in local grid coordinates.
    float ShapeHeight(float lx, float lz) const;
    int SampleCount() const { return cells + 1; }

private:
    void Build();
    std::vector<float> heights_;
    Vec3 origin_{0};
    float cell_ = 2;
};

// Puts its object on the island's ground when the scene is created (plus an offset), so
// authored objects need only their x and z.
class GroundSnap : public engine::Component {
public:
    float offset = 0;
    static void Reflect(engine::TypeBuilder& t);
    void Awake() override;
};

}  // namespace Kestrow
