/*
 * Checks that children follow their parent and keep their world pose when detached, and that
 * sibling order, path lookup and the refusal of cycles hold, with each test resetting the shared
 * world itself at its start and end.
 */
#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
// Compares each axis with a small tolerance, since rotation math leaves rounding errors.
void TransformTestExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
}  // namespace

TEST(Transform, ChildrenFollowTheParentAndReparentingKeepsTheWorldPose) {
    World::ResetForTests();
    Object* p = Object::Create("p");
    Object* c = Object::Create("c", &p->GetTransform());
    c->GetTransform().SetLocalPosition({0, 0, 2});
    p->GetTransform().SetPosition({1, 0, 0});
    p->GetTransform().SetRotation(math::Euler(0, 90, 0));
    p->GetTransform().SetLocalScale(Vec3(2));
    // forward of a parent turned right is +x; local z 2 scaled by 2 lands 4 to the right.
    TransformTestExpectNear(c->GetTransform().Position(), {5, 0, 0});
    TransformTestExpectNear(c->GetTransform().Forward(), {1, 0, 0});
    TransformTestExpectNear(c->GetTransform().LossyScale(), Vec3(2));
    uint64_t v = c->GetTransform().Version();
    p->GetTransform().SetPosition({0, 0, 0});
    // The child itself was not touched: moving the parent is enough to change its version.
    EXPECT_NE(c->GetTransform().Version(), v);
    Vec3 before = c->GetTransform().Position();
    c->GetTransform().SetParent(nullptr);
    TransformTestExpectNear(c->GetTransform().Position(), before);
    // The parent's scale of 2 has been carried over to the child, which is now a root.
    TransformTestExpectNear(c->GetTransform().LossyScale(), Vec3(2));
    TransformTestExpectNear(
        p->GetTransform().InverseTransformPoint(p->GetTransform().TransformPoint({1, 2, 3})), {1, 2, 3});
    World::ResetForTests();
}

TEST(Transform, SiblingOrderAndPathLookup) {
    World::ResetForTests();
    Object* p = Object::Create("p");
    Object* a = Object::Create("a", &p->GetTransform());
    Object* b = Object::Create("b", &p->GetTransform());
    Object::Create("deep", &b->GetTransform());
    EXPECT_EQ(a->GetTransform().GetSiblingIndex(), 0);
    // Moves a from index 0 to the end, so b becomes child 0.
    a->GetTransform().SetAsLastSibling();
    EXPECT_EQ(p->GetTransform().GetChild(0), &b->GetTransform());
    ASSERT_NE(p->GetTransform().Find("b/deep"), nullptr);
    EXPECT_EQ(p->GetTransform().Find("b/none"), nullptr);
    EXPECT_TRUE(p->GetTransform().Find("b/deep")->IsChildOf(&p->GetTransform()));
    // A cycle is refused.
    p->GetTransform().SetParent(&b->GetTransform());
    // b is a child of p, so making it p's parent would close a loop; the call leaves p a root.
    EXPECT_EQ(p->GetTransform().Parent(), nullptr);
    World::ResetForTests();
}
