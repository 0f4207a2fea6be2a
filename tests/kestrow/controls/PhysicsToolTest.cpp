#include "ControlsFixture.h"
#include "kestrow/controls/PhysicsTool.h"

using namespace engine;
using Kestrow::PhysicsTool;

namespace {
class PhysicsToolTest : public kestrow_test::ControlsFixture {};
}  // namespace

TEST_F(PhysicsToolTest, GroundUnderACharacterIsFoundWithItsHeightAndNormal) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
    Object* body = Object::Create("player");
    body->GetTransform().SetPosition({0, 0.05f, 0});
    float dist = -1;
    Vec3 normal(0);
    EXPECT_TRUE(
        PhysicsTool::DetectGround(body->GetTransform(), {0, 1, 0}, 1.1f, 0.3f, kAllLayers, dist, normal));
    EXPECT_NEAR(dist, -0.05f, 1e-4f);
    EXPECT_NEAR(normal.y, 1, 1e-4f);
    // Out of reach: false, and the outputs are reset to up and 0.
    EXPECT_FALSE(
        PhysicsTool::DetectGround(body->GetTransform(), {0, 3, 0}, 1, 0.3f, kAllLayers, dist, normal));
    EXPECT_EQ(dist, 0);
    EXPECT_EQ(normal, Vec3(0, 1, 0));
    // The floor's layer is not ground for this query.
    EXPECT_FALSE(
        PhysicsTool::DetectGround(body->GetTransform(), {0, 1, 0}, 1.1f, 0.3f, LayerBit(4), dist, normal));
}

// Standing on its own collider only, the five filtered rays all hit the character: no ground,
// although the unfiltered sixth ray has a hit.
TEST_F(PhysicsToolTest, OwnCollidersAreNoGroundEvenWhenTheLongerRayReachesTheFloor) {
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
    Object* body = Object::Create("player");
    body->GetTransform().SetPosition({0, 1.2f, 0});
    Box("feet", {0, 0.6f, 0}, {2, 0.2f, 2}, 0, &body->GetTransform());
    float dist = -1;
    Vec3 normal(0);
    // Rays from y 1 hit the feet (top at 0.7) first; the floor lies beyond them.
    EXPECT_FALSE(
        PhysicsTool::DetectGround(body->GetTransform(), {0, 1, 0}, 1, 0.5f, kAllLayers, dist, normal));
    EXPECT_EQ(normal, Vec3(0, 1, 0));
    // Another object's collider in the same place is ground.
    Object* other = Object::Create("other");
    other->GetTransform().SetPosition({0, 1.2f, 0});
    EXPECT_TRUE(
        PhysicsTool::DetectGround(other->GetTransform(), {0, 1, 0}, 1, 0.5f, kAllLayers, dist, normal));
}

TEST_F(PhysicsToolTest, GroundPositionComesFromAnyLayerButCountsOnlyOnTheAskedOnes) {
    Box("rock", {3, 1, 3}, {2, 2, 2}, 0);
    Box("floor", {0, -0.5f, 0}, {20, 1, 20}, 9);
    Vec3 at(7);
    EXPECT_TRUE(PhysicsTool::FindGroundPosition({0, 0, 0}, 5, LayerBit(9), at));
    EXPECT_NEAR(at.y, 0, 1e-4f);
    // The rock (layer 0) is hit first: its top is reported, but it is not ground.
    EXPECT_FALSE(PhysicsTool::FindGroundPosition({3, 0, 3}, 5, LayerBit(9), at));
    EXPECT_NEAR(at.y, 2, 1e-4f);
    EXPECT_TRUE(PhysicsTool::FindGroundPosition({3, 0, 3}, 5, at));
    // Nothing below: false and the zero vector.
    EXPECT_FALSE(PhysicsTool::FindGroundPosition({50, 0, 50}, 5, at));
    EXPECT_EQ(at, Vec3(0));
    EXPECT_EQ(PhysicsTool::DetectGroundLayers({3, 5, 3}, 10), (std::vector<int>{0, 9}));
}

TEST_F(PhysicsToolTest, RaysAreAsLongAsTheirDirectionAndIgnoreTriggers) {
    Object* wall = Box("wall", {0, 0, 5}, {4, 4, 1});
    Object* zone = Box("zone", {0, 0, 2}, {4, 4, 1});
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    RaycastHit hit;
    EXPECT_FALSE(PhysicsTool::RaycastCollision({0, 0, 0}, {0, 0, 4}, hit));
    ASSERT_TRUE(PhysicsTool::RaycastCollision({0, 0, 0}, {0, 0, 5}, hit));
    EXPECT_EQ(hit.GetObject(), wall);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_FALSE(PhysicsTool::RaycastCollisionLayer({0, 0, 0}, {0, 0, 5}, LayerBit(3), hit));
    EXPECT_FALSE(PhysicsTool::RaycastCollision({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(PhysicsToolTest, LayerMaskArithmeticReadsMasksAsSignedIntegers) {
    EXPECT_TRUE(PhysicsTool::IsLayerInLayerMask(9, 512));
    EXPECT_FALSE(PhysicsTool::IsLayerInLayerMask(8, 512));
    EXPECT_FALSE(PhysicsTool::IsLayerInLayerMask(31, 0x80000000u));
    EXPECT_FALSE(PhysicsTool::IsLayerInLayerMask(31, kAllLayers));
    EXPECT_TRUE(PhysicsTool::IsAnyLayerInLayerMask({3, 9}, 512));
    EXPECT_FALSE(PhysicsTool::IsAnyLayerInLayerMask({}, kAllLayers));
    EXPECT_EQ(PhysicsTool::LayerToLayerMask(9), 512u);
    EXPECT_EQ(PhysicsTool::LayerToLayerMask(41), 512u);
    EXPECT_EQ(PhysicsTool::LayerMaskToLayers(512 | 1), (std::vector<int>{9, 0}));
    EXPECT_EQ(PhysicsTool::FlipNormalUp({0, -1, 0}), Vec3(0, 1, 0));
}
