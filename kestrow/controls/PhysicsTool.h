#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Transform;
}

namespace Kestrow {

using engine::LayerMask;
using engine::RaycastHit;
using engine::Vec3;

// Ray-cast helpers shared by characters, buildables, regrowth and birds. Every ray here
// ignores trigger volumes and reports its first hit.
class PhysicsTool {
public:
    // Ray along `dir` normalised, as long as `dir`, against every layer.
    static bool RaycastCollision(const Vec3& pos, const Vec3& dir, RaycastHit& hit);
    static bool RaycastCollisionLayer(const Vec3& pos, const Vec3& dir, LayerMask layer, RaycastHit& hit);

    // Five downward rays (centre and four sides at `radius`) that must hit something other
    // than `root` or its children, plus a longer unfiltered centre ray that refines the
    // average. `ground_distance` is the averaged hit height minus root's height.
    static bool DetectGround(const engine::Transform& root, const Vec3& center, float hdist, float radius,
                             LayerMask ground_layer, float& ground_distance, Vec3& ground_normal);
    // Layers of every collider under `center` within `hdist`, nearest first.
    static std::vector<int> DetectGroundLayers(const Vec3& center, float hdist);

    // One ray down from max_y above `pos` to max_y below; `ground_pos` is the hit (zero when
    // nothing is hit). True only when the hit collider's layer is in `ground_layer`.
    static bool FindGroundPosition(const Vec3& pos, float max_y, Vec3& ground_pos);
    static bool FindGroundPosition(const Vec3& pos, float max_y, LayerMask ground_layer, Vec3& ground_pos);

    static Vec3 FlipNormalUp(const Vec3& normal) { return normal.y < 0 ? -normal : normal; }

    // Read as a signed 32-bit mask, so layer 31 never matches.
    static bool IsLayerInLayerMask(int layer, LayerMask mask);
    static bool IsAnyLayerInLayerMask(const std::vector<int>& layers, LayerMask mask);
    static LayerMask LayerToLayerMask(int layer);
    // Set bits from 31 down to 0.
    static std::vector<int> LayerMaskToLayers(LayerMask mask);
};

}  // namespace Kestrow
