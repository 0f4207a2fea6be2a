/*
 * Checks the queries of PhysicsWorld, with no scene objects and no simulation step. Each test
 * fills its own world with colliders from the small shape builders, then compares rays, overlaps,
 * bounds and closest points with values worked out by hand. Hits are matched to colliders through
 * the handles returned at creation. Several tests change a pose, layer or flag and query again
 * straight away, since queries must reflect the change without a step.
 */
#include <gtest/gtest.h>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

Pose PhysicsWorldTestAt(Vec3 p, Vec3 scale = Vec3(1)) { return Pose{p, math::kIdentity, scale}; }

ColliderId PhysicsWorldTestAdd(PhysicsWorld& w, ColliderShape shape, Vec3 pos, int layer = 0,
                               bool trigger = false) {
    ColliderDesc d;
    d.shape = std::move(shape);
    d.pose = PhysicsWorldTestAt(pos);
    d.layer = layer;
    d.is_trigger = trigger;
    return w.CreateCollider(d);
}

// A flat 1x1 quad at height y, facing up (clockwise seen from above).
ColliderShape Quad(float y) {
    // Both triangles share the diagonal from corner 0 to corner 2. The first has edges (0, 0, 2)
    // and (2, 0, 2), whose cross product (0, 4, 0) points up; swapping two indices would turn that
    // face downwards.
    return ColliderShape::Mesh({{-1, y, -1}, {-1, y, 1}, {1, y, 1}, {1, y, -1}}, {0, 1, 2, 0, 2, 3});
}

ColliderShape Cube() {
    std::vector<Vec3> pts;
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 6 gives (-1, 1, 1). The edges are
    // thus 2 long.
    for (int i = 0; i < 8; ++i) pts.push_back(Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1));
    pts.push_back(Vec3(0.2f, 0.1f, 0));  // interior points are dropped
    return ColliderShape::ConvexHull(pts);
}

// The 9 x 9 samples lie 0.5 apart, so the terrain is 4 x 4 and extends from its origin towards +x
// and +z, not around it.
ColliderShape Terrain(float height) {
    HeightfieldData h;
    h.samples_x = h.samples_z = 9;
    h.cell_size = {0.5f, 0.5f};
    h.heights.assign(81, height);
    // Index 40 is 4 * 9 + 4, the sample (4, 4).
    h.heights[40] = height + 1;  // a bump at the middle, (2, 2)
    return ColliderShape::Heightfield(h);
}

}  // namespace

// Each kind answers a downward ray with its top surface, the right normal and distance.
TEST(PhysicsRays, DownwardRayHitsTheTopOfEveryColliderKind) {
    struct Case {
        const char* name;
        ColliderShape shape;
        Vec3 pos;
        Vec3 probe;  // ray start, going down
        float top;
        Vec3 normal;
    };
    // Expected tops follow from position plus shape. The upright capsule's height of 3 includes
    // its caps, giving 1.5. The lying one has its axis along x and a straight part from -1 to 1,
    // so at x = 1 the top is still the radius, 0.5. The terrain is shifted by -2 to put its bump
    // under x = z = 0.
    std::vector<Case> cases = {
        {"box", ColliderShape::Box({2, 1, 2}, {0, 0.5f, 0}), {0, 0, 0}, {0.3f, 5, 0}, 1.0f, {0, 1, 0}},
        {"sphere", ColliderShape::Sphere(0.5f), {0, 1, 0}, {0, 5, 0}, 1.5f, {0, 1, 0}},
        {"capsule", ColliderShape::Capsule(0.5f, 3.0f), {0, 0, 0}, {0, 5, 0}, 1.5f, {0, 1, 0}},
        {"lying capsule", ColliderShape::Capsule(0.5f, 3.0f, 0), {0, 0, 0}, {1.0f, 5, 0}, 0.5f, {0, 1, 0}},
        {"mesh", Quad(0.25f), {0, 0, 0}, {0.5f, 5, 0.5f}, 0.25f, {0, 1, 0}},
        {"hull", Cube(), {0, 1, 0}, {0.5f, 5, 0.5f}, 2.0f, {0, 1, 0}},
        {"terrain flat part", Terrain(0.5f), {-2, 0, -2}, {-1.5f, 5, -1.5f}, 0.5f, {0, 1, 0}},
        {"terrain bump", Terrain(0.5f), {-2, 0, -2}, {0, 5, 0}, 1.5f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps earlier shapes out of the ray's way.
        PhysicsWorld w;
        ColliderId id = PhysicsWorldTestAdd(w, c.shape, c.pos, 7);
        auto hit = w.Raycast(c.probe, {0, -1, 0}, 10);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f);
        EXPECT_NEAR(hit->distance, c.probe.y - c.top, 1e-3f);
        EXPECT_NEAR(hit->point.x, c.probe.x, 1e-4f);
        // The bump is a single raised sample where sloping faces meet, so no one normal can be
        // expected there.
        if (std::string(c.name) != "terrain bump") {
            EXPECT_NEAR(glm::dot(hit->normal, c.normal), 1.0f, 1e-3f);
        }
        EXPECT_EQ(hit->collider, id);
        EXPECT_EQ(hit->layer, 7);
        EXPECT_FALSE(hit->is_trigger);
        // The length is exact: one just short of the surface misses.
        EXPECT_FALSE(w.Raycast(c.probe, {0, -1, 0}, c.probe.y - c.top - 0.01f).has_value());
    }
}

TEST(PhysicsRays, ScaleGrowsCentreSizeRadiusAndHeight) {
    PhysicsWorld w;
    ColliderDesc d;
    // The axis argument 1 is y, so the y scale stretches height and centre, while the larger of
    // the x and z scales widens the radius.
    d.shape = ColliderShape::Capsule(0.5f, 2.0f, 1, {0, 1, 0});
    d.pose = PhysicsWorldTestAt({10, 0, 0}, {2, 3, 1});
    ColliderId id = w.CreateCollider(d);
    // Centre 3 up, height 6, radius 0.5 * max(2, 1).
    Bounds b = w.GetBounds(id);
    EXPECT_NEAR(b.center.y, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 3.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
    auto hit = w.Raycast({10, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 6.0f, 1e-3f);
    // A later scale change rebuilds the shape.
    w.SetPose(id, PhysicsWorldTestAt({10, 0, 0}));
    // Back at scale 1 the centre is at 1 and the half height is 1, so the top drops from 6 to 2.
    EXPECT_NEAR(w.Raycast({10, 10, 0}, {0, -1, 0}, 20)->point.y, 2.0f, 1e-3f);
}

TEST(PhysicsRays, MeshesAndTerrainAreOneSided) {
    PhysicsWorld w;
    PhysicsWorldTestAdd(w, Quad(0), {0, 0, 0});
    PhysicsWorldTestAdd(w, Terrain(0), {10, 0, 0});
    EXPECT_FALSE(w.Raycast({0.5f, -1, 0.5f}, {0, 1, 0}, 5).has_value());
    // The terrain starts at x = 10, so this ray passes under a flat part of it, away from the
    // bump.
    EXPECT_FALSE(w.Raycast({11, -1, 1}, {0, 1, 0}, 5).has_value());
    // The same spot hit from above shows that the miss from below comes from the facing, not the
    // placement.
    EXPECT_TRUE(w.Raycast({0.5f, 1, 0.5f}, {0, -1, 0}, 5).has_value());
}

// The ground probe of a character starts inside its own capsule: it must see the floor.
TEST(PhysicsRays, ARayStartingInsideAConvexColliderDoesNotHitIt) {
    std::vector<std::pair<const char*, ColliderShape>> kinds = {
        {"box", ColliderShape::Box({1, 1, 1})},
        {"sphere", ColliderShape::Sphere(0.5f)},
        {"capsule", ColliderShape::Capsule(0.4f, 1.0f)},
        {"hull", Cube()},
    };
    for (auto& [name, shape] : kinds) {
        SCOPED_TRACE(name);
        PhysicsWorld w;
        ColliderId self = PhysicsWorldTestAdd(w, shape, {0, 2, 0});
        ColliderId floor = PhysicsWorldTestAdd(w, ColliderShape::Box({10, 1, 10}), {0, -0.5f, 0});
        auto hit = w.Raycast({0, 2, 0}, {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, floor);
        // The distance counts from the ray's start at y = 2 down to the floor's top at 0, with the
        // surrounding shape leaving no trace.
        EXPECT_NEAR(hit->distance, 2.0f, 1e-3f);
        // The list form must leave out the enclosing shape as well, not just rank it behind the
        // floor.
        auto all = w.RaycastAll({0, 2, 0}, {0, -1, 0}, 10);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].collider, floor);
        // From outside it is hit as usual.
        EXPECT_EQ(w.Raycast({0, 8, 0}, {0, -1, 0}, 10)->collider, self);
    }
}

TEST(PhysicsRays, MaskAndTriggerFlagFilterHits) {
    PhysicsWorld w;
    ColliderId trigger = PhysicsWorldTestAdd(w, ColliderShape::Box({2, 1, 2}), {0, 3, 0}, 4, true);
    ColliderId on9 = PhysicsWorldTestAdd(w, ColliderShape::Box({2, 1, 2}), {0, 1, 0}, 9);
    ColliderId ground = PhysicsWorldTestAdd(w, ColliderShape::Box({20, 1, 20}), {0, -0.5f, 0}, 0);
    Vec3 o(0, 10, 0), down(0, -1, 0);
    // Rays pass through triggers unless asked otherwise, so the upper slab is skipped by default.
    EXPECT_EQ(w.Raycast(o, down, 20)->collider, on9);
    EXPECT_EQ(w.Raycast(o, down, 20, kAllLayers, QueryTriggers::Collide)->collider, trigger);
    EXPECT_TRUE(w.Raycast(o, down, 20, kAllLayers, QueryTriggers::Collide)->is_trigger);
    EXPECT_EQ(w.Raycast(o, down, 20, ~LayerBit(9))->collider, ground);
    EXPECT_EQ(w.Raycast(o, down, 20, LayerBit(9))->collider, on9);
    EXPECT_FALSE(w.Raycast(o, down, 20, LayerBit(31)).has_value());
    // An empty mask matches no layer at all; it does not mean "no filter".
    EXPECT_FALSE(w.Raycast(o, down, 20, 0).has_value());

    auto all = w.RaycastAll(o, down, 20, kAllLayers, QueryTriggers::Collide);
    // Hits come nearest first: the tops at 3.5, 1.5 and 0 lie 6.5, 8.5 and 10 below the start.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].collider, trigger);
    EXPECT_EQ(all[1].collider, on9);
    EXPECT_EQ(all[2].collider, ground);
    EXPECT_NEAR(all[2].distance, 10.0f, 1e-3f);
    EXPECT_EQ(w.RaycastAll(o, down, 20).size(), 2u);

    // Run-time switches: trigger flag, enabled flag, layer.
    w.SetTrigger(on9, true);
    // As a trigger the slab no longer stops a default ray, which now reaches the ground.
    EXPECT_EQ(w.Raycast(o, down, 20)->collider, ground);
    w.SetTrigger(on9, false);
    w.SetEnabled(on9, false);
    EXPECT_EQ(w.Raycast(o, down, 20)->collider, ground);
    w.SetEnabled(on9, true);
    w.SetLayer(on9, 2);
    // The mask holds only the new layer, so the hit proves that the move from 9 to 2 is already in
    // force.
    EXPECT_EQ(w.Raycast(o, down, 20, LayerBit(2))->collider, on9);
}

TEST(PhysicsRays, QueriesSeePosesWrittenJustBefore) {
    PhysicsWorld w;
    ColliderId box = PhysicsWorldTestAdd(w, ColliderShape::Box({1, 1, 1}), {0, 0, 0});
    w.SetPose(box, PhysicsWorldTestAt({5, 0, 0}));
    // The old place must be empty too, otherwise the box would be found twice.
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, 10).has_value());
    EXPECT_EQ(w.Raycast({5, 5, 0}, {0, -1, 0}, 10)->collider, box);
    // A collider made this frame is hit at once.
    ColliderId fresh = PhysicsWorldTestAdd(w, ColliderShape::Box({1, 1, 1}), {0, 0, 0});
    EXPECT_EQ(w.Raycast({0, 5, 0}, {0, -1, 0}, 10)->collider, fresh);
}

TEST(PhysicsRays, BadRaysAndStaleHandlesDoNothing) {
    PhysicsWorld w;
    ColliderId box = PhysicsWorldTestAdd(w, ColliderShape::Box({1, 1, 1}), {0, 0, 0});
    // A zero direction and a negative length count as a miss, while an infinite length is a valid
    // ray.
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, 0, 0}, 10).has_value());
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, -1).has_value());
    EXPECT_TRUE(w.Raycast({0, 5, 0}, {0, -1, 0}, INFINITY).has_value());
    w.DestroyCollider(box);
    EXPECT_FALSE(w.IsValid(box));
    EXPECT_FALSE(w.Raycast({0, 5, 0}, {0, -1, 0}, 10).has_value());
    w.SetPose(box, PhysicsWorldTestAt({1, 1, 1}));  // ignored
    ColliderId reused = PhysicsWorldTestAdd(w, ColliderShape::Box({1, 1, 1}), {0, 0, 0});
    // The freed slot is used again, so an index alone does not identify a collider. The old handle
    // must stay invalid even though its index is live again.
    EXPECT_EQ(reused.index, box.index);
    EXPECT_FALSE(w.IsValid(box));
    EXPECT_TRUE(w.IsValid(reused));
}

TEST(PhysicsOverlaps, BoxAndSphereReturnCollidersWithTheirTriggerFlag) {
    PhysicsWorld w;
    ColliderId solid = PhysicsWorldTestAdd(w, ColliderShape::Box({1, 1, 1}), {0, 0, 0}, 0);
    ColliderId zone = PhysicsWorldTestAdd(w, ColliderShape::Sphere(1), {1.5f, 0, 0}, 3, true);
    ColliderId floor = PhysicsWorldTestAdd(w, ColliderShape::Box({20, 1, 20}), {0, -1.5f, 0}, 9);
    PhysicsWorldTestAdd(w, ColliderShape::Box({1, 1, 1}), {10, 0, 0});  // far away

    // The second argument holds half extents: the box covers x = -0.1 to 1.1, reaching the solid,
    // which ends at 0.5, and the zone, which begins there. No trigger option is passed and the
    // zone is still listed, so overlaps include triggers by default, unlike rays.
    auto hits = w.OverlapBox({0.5f, 0, 0}, {0.6f, 0.4f, 0.4f}, math::kIdentity, ~LayerBit(9));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, solid);
    EXPECT_FALSE(hits[0].is_trigger);
    EXPECT_EQ(hits[1].collider, zone);
    EXPECT_TRUE(hits[1].is_trigger);
    EXPECT_EQ(
        w.OverlapBox({0.5f, 0, 0}, {0.6f, 0.4f, 0.4f}, math::kIdentity, ~LayerBit(9), QueryTriggers::Ignore)
            .size(),
        1u);

    // The sphere spans y = -1.3 to -0.3, cutting the solid's underside at -0.5 and the floor's top
    // at -1. The zone's centre is about 1.7 away, more than the two radii of 1.5 together.
    auto round = w.OverlapSphere({0, -0.8f, 0}, 0.5f);
    ASSERT_EQ(round.size(), 2u);
    EXPECT_EQ(round[0].collider, solid);
    EXPECT_EQ(round[1].collider, floor);
    // Shapes apart by a hair do not count.
    EXPECT_TRUE(w.OverlapSphere({0, 0, 3}, 0.49f).empty());
    // A rotated box reaches what an axis-aligned one of the same size does not.
    EXPECT_EQ(w.OverlapBox({1.7f, 0, 0}, {1.3f, 0.1f, 0.1f}, math::kIdentity, LayerBit(0)).size(), 1u);
    // Unrotated, the box starts at x = 0.4 and overlaps the solid's face at 0.5. Turned by 90
    // degrees its long side runs along z, leaving x = 1.6 to 1.8, clear of the solid.
    EXPECT_TRUE(w.OverlapBox({1.7f, 0, 0}, {1.3f, 0.1f, 0.1f}, math::Euler(0, 90, 0), LayerBit(0)).empty());
}

TEST(PhysicsColliders, BoundsAndClosestPoints) {
    PhysicsWorld w;
    ColliderId box = PhysicsWorldTestAdd(w, ColliderShape::Box({2, 2, 2}), {0, 0, 0});
    ColliderId ball = PhysicsWorldTestAdd(w, ColliderShape::Sphere(1), {10, 0, 0});
    ColliderId pill = PhysicsWorldTestAdd(w, ColliderShape::Capsule(0.5f, 3), {20, 0, 0});
    ColliderId hull = PhysicsWorldTestAdd(w, Cube(), {30, 0, 0});
    ColliderDesc turned;
    turned.shape = ColliderShape::Box({2, 2, 2});
    turned.pose = Pose{{40, 0, 0}, math::Euler(0, 45, 0), Vec3(1)};
    ColliderId rot = w.CreateCollider(turned);

    struct Case {
        ColliderId id;
        Vec3 p, expect;
    };
    // Outside points land on the surface, and points inside a shape come back unchanged. The
    // pill's side is at 20 + 0.5 and its tip at 3 / 2 = 1.5. The turned box points an edge towards
    // +x, half a diagonal or sqrt(2) from its centre.
    std::vector<Case> cases = {
        {box, {5, 0.5f, 0}, {1, 0.5f, 0}},
        {box, {0.2f, 0.3f, 0.1f}, {0.2f, 0.3f, 0.1f}},
        {ball, {10, 5, 0}, {10, 1, 0}},
        {ball, {10.2f, 0, 0}, {10.2f, 0, 0}},
        {pill, {20, 5, 0}, {20, 1.5f, 0}},
        {pill, {23, 0.2f, 0}, {20.5f, 0.2f, 0}},
        {hull, {30, 0, -4}, {30, 0, -1}},
        {hull, {30.5f, 0.5f, 0.5f}, {30.5f, 0.5f, 0.5f}},
        {rot, {45, 0, 0}, {40 + std::sqrt(2.0f), 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 q = w.ClosestPoint(c.id, c.p);
        EXPECT_NEAR(glm::distance(q, c.expect), 0, 1e-3f) << c.p.x << "," << c.p.y << "," << c.p.z;
    }
    Bounds b = w.GetBounds(rot);
    // The bounds stay axis-aligned, so the 45 degree turn widens them from 1 to about 1.414.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(w.GetBounds(hull).extents.x, 1.0f, 1e-4f);
    // Measured from the origin, the nearest point is on the near face, at x = 40 - 1.414, about
    // 38.586.
    EXPECT_NEAR(glm::distance(b.ClosestPoint({0, 0, 0}), Vec3(40 - std::sqrt(2.0f), 0, 0)), 0, 1e-4f);
}
