/*
 * Answers collision and ground questions with physics ray casts, and converts between layer
 * numbers and layer masks. The single-ray queries share one helper, which leaves the caller's hit
 * untouched on a miss. Ground detection averages several such rays into one height and normal.
 */
#include "kestrow/controls/PhysicsTool.h"

#include <cstdint>

#include "engine/scene/Transform.h"

namespace Kestrow {

using engine::Physics;
using engine::QueryTriggers;
namespace math = engine::math;

namespace {
bool Ray(const Vec3& pos, const Vec3& dir, float length, LayerMask mask, RaycastHit& hit) {
    // Written as a negation so that a length that is not a number is refused along with zero and
    // negative ones.
    if (!(length > 0)) return false;
    auto h = Physics::Raycast(pos, dir, length, mask, QueryTriggers::Ignore);
    if (!h) return false;
    hit = *h;
    return true;
}
}  // namespace

bool PhysicsTool::RaycastCollision(const Vec3& pos, const Vec3& dir, RaycastHit& hit) {
    return RaycastCollisionLayer(pos, dir, engine::kAllLayers, hit);
}

bool PhysicsTool::RaycastCollisionLayer(const Vec3& pos, const Vec3& dir, LayerMask layer, RaycastHit& hit) {
    // The vector's length is the ray's reach, so a zero vector reports no hit.
    return Ray(pos, math::Normalized(dir), math::Length(dir), layer, hit);
}

bool PhysicsTool::DetectGround(const engine::Transform& root, const Vec3& center, float hdist, float radius,
                               LayerMask ground_layer, float& ground_distance, Vec3& ground_normal) {
    const Vec3 down(0, -1, 0);
    const Vec3 starts[5] = {center, center + Vec3(-radius, 0, 0), center + Vec3(radius, 0, 0),
                            center + Vec3(0, 0, radius), center + Vec3(0, 0, -radius)};
    Vec3 point_sum(0), normal_sum(0);
    int counted = 0;
    for (const Vec3& s : starts) {
        RaycastHit hit;
        if (!Ray(s, down, hdist, ground_layer, hit)) continue;
        // The character's own colliders are no ground to stand on.
        engine::Transform* t = hit.GetTransform();
        // Only a ray's first hit is considered, so one that meets the character's own collider is
        // dropped even if ground lies below it.
        if (!t || t->IsChildOf(&root)) continue;
        point_sum += hit.point;
        normal_sum += FlipNormalUp(hit.normal);
        counted++;
    }
    // These stand as the result when no ground is found: straight up and distance zero.
    ground_normal = math::kUp;
    ground_distance = 0;
    RaycastHit longer;
    bool longer_hit = Ray(center, down, hdist + 1, ground_layer, longer);
    // Tested before the longer ray is added, so that ray alone never counts as ground.
    if (counted == 0) return false;
    int n = counted;
    if (longer_hit) {
        point_sum += longer.point;
        normal_sum += FlipNormalUp(longer.normal);
        n++;
    }
    // With one side hit at height 1.0 and the longer ray at 0.4, the average is 0.7; a root at 0.5
    // gives 0.2. Ground below the root gives a negative value.
    ground_distance = point_sum.y / static_cast<float>(n) - root.Position().y;
    ground_normal = math::Normalized(normal_sum / static_cast<float>(n));
    return true;
}

std::vector<int> PhysicsTool::DetectGroundLayers(const Vec3& center, float hdist) {
    std::vector<int> layers;
    if (!(hdist > 0)) return layers;
    // A layer appears once per collider hit, so the list may hold duplicates.
    for (auto& h :
         Physics::RaycastAll(center, Vec3(0, -1, 0), hdist, engine::kAllLayers, QueryTriggers::Ignore))
        layers.push_back(h.layer);
    return layers;
}

bool PhysicsTool::FindGroundPosition(const Vec3& pos, float max_y, Vec3& ground_pos) {
    return FindGroundPosition(pos, max_y, engine::kAllLayers, ground_pos);
}

bool PhysicsTool::FindGroundPosition(const Vec3& pos, float max_y, LayerMask ground_layer, Vec3& ground_pos) {
    RaycastHit hit;
    // The ray tests every layer, not just the wanted ones, so an object of another layer lying
    // above the ground makes the answer false, though its point is still returned. With pos.y 3
    // and max_y 10 the ray runs from 13 down to -7.
    bool hit_any = Ray(pos + math::kUp * max_y, Vec3(0, -1, 0), 2 * max_y, engine::kAllLayers, hit);
    ground_pos = hit_any ? hit.point : Vec3(0);
    return hit_any && IsLayerInLayerMask(hit.layer, ground_layer);
}

bool PhysicsTool::IsLayerInLayerMask(int layer, LayerMask mask) {
    // Masking with 31 keeps the shift within the word's width, so layer 33 is treated as layer 1.
    auto bits = static_cast<int32_t>((1u << (layer & 31)) & mask);
    return bits > 0;
}

bool PhysicsTool::IsAnyLayerInLayerMask(const std::vector<int>& layers, LayerMask mask) {
    for (int l : layers)
        if (IsLayerInLayerMask(l, mask)) return true;
    return false;
}

LayerMask PhysicsTool::LayerToLayerMask(int layer) { return 1u << (layer & 31); }

std::vector<int> PhysicsTool::LayerMaskToLayers(LayerMask mask) {
    std::vector<int> layers;
    // The index is signed so that the loop can end below zero. Mask 5 gives 2, then 0.
    for (int i = 31; i >= 0; --i)
        if (mask & (1u << i)) layers.push_back(i);
    return layers;
}

}  // namespace Kestrow
