#include <gtest/gtest.h>

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}
}  // namespace

TEST(Transform, ChildrenFollowTheParentAndReparentingKeepsTheWorldPose) {
    World::ResetForTests();
    Object* p = Object::Create("p");
    Object* c = Object::Create("c", &p->transform());
    c->transform().SetLocalPosition({0, 0, 2});
    p->transform().SetPosition({1, 0, 0});
    p->transform().SetRotation(math::Euler(0, 90, 0));
    p->transform().SetLocalScale(Vec3(2));
    // forward of a parent turned right is +x; local z 2 scaled by 2 lands 4 to the right.
    ExpectNear(c->transform().position(), {5, 0, 0});
    ExpectNear(c->transform().forward(), {1, 0, 0});
    ExpectNear(c->transform().lossyScale(), Vec3(2));
    uint64_t v = c->transform().Version();
    p->transform().SetPosition({0, 0, 0});
    EXPECT_NE(c->transform().Version(), v);
    Vec3 before = c->transform().position();
    c->transform().SetParent(nullptr);
    ExpectNear(c->transform().position(), before);
    ExpectNear(c->transform().lossyScale(), Vec3(2));
    ExpectNear(p->transform().InverseTransformPoint(p->transform().TransformPoint({1, 2, 3})), {1, 2, 3});
    World::ResetForTests();
}

TEST(Transform, SiblingOrderAndPathLookup) {
    World::ResetForTests();
    Object* p = Object::Create("p");
    Object* a = Object::Create("a", &p->transform());
    Object* b = Object::Create("b", &p->transform());
    Object::Create("deep", &b->transform());
    EXPECT_EQ(a->transform().GetSiblingIndex(), 0);
    a->transform().SetAsLastSibling();
    EXPECT_EQ(p->transform().GetChild(0), &b->transform());
    ASSERT_NE(p->transform().Find("b/deep"), nullptr);
    EXPECT_EQ(p->transform().Find("b/none"), nullptr);
    EXPECT_TRUE(p->transform().Find("b/deep")->IsChildOf(&p->transform()));
    // A cycle is refused.
    p->transform().SetParent(&b->transform());
    EXPECT_EQ(p->transform().parent(), nullptr);
    World::ResetForTests();
}
