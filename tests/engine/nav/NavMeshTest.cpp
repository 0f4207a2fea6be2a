#include <gtest/gtest.h>

#include <limits>

#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Size is the full edge length, so a box of height 3 centred at y = 1.5 stands on y = 0.
ColliderId AddBox(PhysicsWorld& w, Vec3 center, Vec3 size, bool trigger = false) {
    ColliderDesc d;
    d.shape = ColliderShape::Box(size);
    d.pose.position = center;
    d.is_trigger = trigger;
    return w.CreateCollider(d);
}

// A 30 x 30 floor whose top is y = 0.
void Floor(PhysicsWorld& w) { AddBox(w, {0, -0.5f, 0}, {30, 1, 30}); }

NavSettings AgentSettings() {
    NavSettings s;
    s.agent_radius = 0.4f;
    s.tile_size = 32;
    return s;
}

// Starting at index 1 makes a path with no corners, or just one, come out as 0.
float Length(const NavPath& p) {
    float len = 0;
    for (size_t i = 1; i < p.corners.size(); ++i) len += glm::distance(p.corners[i - 1], p.corners[i]);
    return len;
}

}  // namespace

TEST(NavMesh, PathGoesAroundAnObstacleWithSnappedEnds) {
    PhysicsWorld w;
    Floor(w);
    AddBox(w, {0, 1.5f, 0}, {1, 3, 12});        // a wall across the way
    AddBox(w, {0, 1.5f, 10}, {1, 3, 1}, true);  // triggers do not block
    ColliderId crate = AddBox(w, {0, 0.5f, -10}, {1, 1, 1});
    w.AddBody(crate, BodySettings{});  // nor do bodies
    NavMesh nav;
    NavBakeResult r = nav.Bake(w, AgentSettings());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_GT(r.tiles, 1);

    NavPath p = nav.CalculatePath({-5, 1, 0}, {5, 1, 0});
    ASSERT_EQ(p.status, NavPathStatus::Complete);
    ASSERT_GE(p.corners.size(), 3u);
    EXPECT_NEAR(p.corners.front().x, -5, 0.1f);
    EXPECT_NEAR(p.corners.front().y, 0, 0.3f);  // snapped down to the floor
    EXPECT_NEAR(glm::distance(p.corners.back(), Vec3(5, 0, 0)), 0, 0.3f);
    bool around = false;
    // The wall spans z = -6 to 6, so passing either end needs a corner beyond that; both ways are
    // equally long, hence the absolute value.
    for (const Vec3& c : p.corners) around |= std::fabs(c.z) > 6;
    EXPECT_TRUE(around);
    // Round the bare wall corners the way is 7.5 + 1 + 7.5 = 16, against 10 straight through.
    EXPECT_GT(Length(p), 14.0f);

    // The trigger and the body leave straight lines free.
    NavPath t = nav.CalculatePath({-5, 0, 10}, {5, 0, 10});
    EXPECT_TRUE(t.Complete());
    EXPECT_EQ(t.corners.size(), 2u);
    EXPECT_TRUE(nav.CalculatePath({-5, 0, -10}, {5, 0, -10}).Complete());
}

TEST(NavMesh, UnreachableTargetsGivePartialOrInvalidPaths) {
    PhysicsWorld w;
    Floor(w);
    // A closed pen around (8, 0, 8).
    AddBox(w, {8, 1.5f, 5}, {7, 3, 1});
    AddBox(w, {8, 1.5f, 11}, {7, 3, 1});
    AddBox(w, {5, 1.5f, 8}, {1, 3, 7});
    AddBox(w, {11, 1.5f, 8}, {1, 3, 7});
    NavMesh nav;
    ASSERT_TRUE(nav.Bake(w, AgentSettings()).ok);

    NavPath p;
    // A partial path still returns true here, so a caller that must arrive has to check the
    // status.
    EXPECT_TRUE(nav.CalculatePath({-8, 0, -8}, {8, 0, 8}, 1, p));
    EXPECT_EQ(p.status, NavPathStatus::Partial);
    ASSERT_FALSE(p.corners.empty());
    EXPECT_GT(glm::distance(p.corners.back(), Vec3(8, 0, 8)), 2.0f);  // stops outside the pen
    // The pen's outer faces are 3.5 from its centre. With the agent radius of 0.4 the mesh outside
    // starts about 3.9 away, or 5.5 at the pen's corners.
    EXPECT_LT(glm::distance(p.corners.back(), Vec3(8, 0, 8)), 6.0f);

    // No mesh near the target, a mask that admits no area, or nothing baked at all.
    EXPECT_EQ(nav.CalculatePath({-8, 0, -8}, {-8, 50, -8}).status, NavPathStatus::Invalid);
    EXPECT_EQ(nav.CalculatePath({-8, 0, -8}, {-5, 0, -5}, 0).status, NavPathStatus::Invalid);
    NavMesh empty;
    // p still holds the partial path from above, so this also shows that a failed query empties
    // its output.
    EXPECT_FALSE(empty.CalculatePath({0, 0, 0}, {1, 0, 0}, 1, p));
    EXPECT_TRUE(p.corners.empty());
    EXPECT_FALSE(empty.Bake(TriangleSoup{}, AgentSettings()).ok);
}

TEST(NavMesh, RebakeSeesTheChangedWorld) {
    PhysicsWorld w;
    Floor(w);
    NavMesh nav;
    ASSERT_TRUE(nav.Bake(w, AgentSettings()).ok);
    EXPECT_EQ(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}).corners.size(), 2u);

    // A wall right across the floor splits it: only the rebuilt tiles change.
    AddBox(w, {0, 1.5f, 0}, {1, 3, 30});
    // The geometry passed in is the whole scene; the bounds, as centre and half extents, only mark
    // what changed.
    NavBakeResult r = nav.Rebake(w.GatherStaticGeometry(), Bounds{{0, 1.5f, 0}, {0.5f, 1.5f, 15}});
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}).status, NavPathStatus::Partial);
    // Reaching past the baked grid falls back to a full bake.
    AddBox(w, {30, -0.5f, 0}, {30, 1, 30});
    // The new slab covers x = 15 to 45, while the first bake saw floor only up to 15.
    ASSERT_TRUE(nav.Rebake(w.GatherStaticGeometry(), Bounds{{30, 0, 0}, {15, 1, 15}}).ok);
    EXPECT_TRUE(nav.CalculatePath({20, 0, 0}, {40, 0, 0}).Complete());
}

TEST(NavMesh, GeometryItCannotHoldIsRefusedAtOnce) {
    // A floor and one far triangle: far up, far out, past float's range, or not a number.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec3 far;
        const char* why;
    } cases[] = {{{0, 1e5f, 0}, "high"},
                 {{1e5f, 0, 1e5f}, "tiles"},
                 {{1e30f, 0, 0}, "tiles"},
                 {{0, 0, inf}, "finite"},
                 {{nan, 0, 0}, "finite"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.far.x + c.far.y + c.far.z);
        PhysicsWorld w;
        Floor(w);
        TriangleSoup soup = w.GatherStaticGeometry();
        int base = int(soup.vertices.size());
        for (Vec3 d : {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}) soup.vertices.push_back(c.far + d);
        soup.indices.insert(soup.indices.end(), {base, base + 1, base + 2});
        NavMesh nav;
        NavBakeResult r = nav.Bake(soup, AgentSettings());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(c.why), std::string::npos) << r.message;
        EXPECT_FALSE(nav.IsBaked());
    }
    // A mesh that stands is not rebuilt from an area that is not finite.
    PhysicsWorld w;
    Floor(w);
    NavMesh nav;
    ASSERT_TRUE(nav.Bake(w, AgentSettings()).ok);
    EXPECT_FALSE(nav.Rebake(w.GatherStaticGeometry(), Bounds{{nan, 0, 0}, {1, 1, 1}}).ok);
    EXPECT_TRUE(nav.CalculatePath({-5, 0, 0}, {5, 0, 0}).Complete());
}

TEST(NavMesh, AFloorFarUpBakesInOneGoWithoutReturningToTheFullBake) {
    // Bounds rebuilt from centre and extents in floats differ from the grid by more than a
    // millimetre up here; that once sent the bake back to itself for ever.
    PhysicsWorld w;
    AddBox(w, {0, 99999.5f, 0}, {30, 1, 30});
    NavMesh nav;
    NavBakeResult r = nav.Bake(w, AgentSettings());
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(nav.CalculatePath({-5, 1e5f, 0}, {5, 1e5f, 0}).Complete());
}

TEST(NavMesh, TerrainAndHullsBake) {
    PhysicsWorld w;
    HeightfieldData h;
    h.samples_x = h.samples_z = 41;
    h.cell_size = {0.5f, 0.5f};
    // Heights are stored row by row, x running fastest, so sample (x, z) sits at index z * 41 + x.
    for (int z = 0; z < 41; ++z)
        for (int x = 0; x < 41; ++x) h.heights.push_back(0.1f * std::sin(x * 0.3f) + 0.05f * z);
    ColliderDesc d;
    d.shape = ColliderShape::Heightfield(h);
    w.CreateCollider(d);
    // A rock as a hull in the middle.
    std::vector<Vec3> rock;
    // Bits 0, 1 and 2 of i choose the side in x, y and z: i = 5 gives (2, -1, 2).
    for (int i = 0; i < 8; ++i) rock.push_back(Vec3(i & 1 ? 2 : -2, i & 2 ? 3 : -1, i & 4 ? 2 : -2));
    d.shape = ColliderShape::ConvexHull(rock);
    d.pose.position = {10, 0, 10};
    w.CreateCollider(d);
    NavMesh nav;
    ASSERT_TRUE(nav.Bake(w, AgentSettings()).ok);
    NavPath p = nav.CalculatePath({6, 0, 10}, {14, 1, 10});
    ASSERT_TRUE(p.Complete());
    EXPECT_GT(p.corners.size(), 2u);                                                  // around the rock
    // Sample (12, 20) lies at x = 6, z = 10 with a height of about 0.96, so the start given at y =
    // 0 is snapped upwards.
    EXPECT_NEAR(p.corners.front().y, 0.1f * std::sin(12 * 0.3f) + 0.05f * 20, 0.3f);  // sample (12, 20)
}

TEST(NavSettings, ReadFromDataWithClearErrors) {
    NavSettings s;
    std::string err;
    ASSERT_TRUE(NavSettings::FromJson({{"agent_radius", 0.6}, {"tile_size", 48}, {"snap_extents", {1, 2, 1}}},
                                      s, &err));
    EXPECT_FLOAT_EQ(s.agent_radius, 0.6f);
    EXPECT_EQ(s.tile_size, 48);
    EXPECT_EQ(s.snap_extents, Vec3(1, 2, 1));
    NavSettings back;
    ASSERT_TRUE(NavSettings::FromJson(s.ToJson(), back, &err));
    EXPECT_EQ(back.ToJson(), s.ToJson());

    EXPECT_FALSE(NavSettings::FromJson({{"tile_size", 4.5}}, s, &err));
    EXPECT_NE(err.find("tile_size"), std::string::npos);
    // The radius given here is valid, but the unknown key beside it rejects the whole object.
    EXPECT_FALSE(NavSettings::FromJson({{"agent_radius", 0.1}, {"radius", 1}}, s, &err));
    EXPECT_NE(err.find("\"radius\""), std::string::npos);
    EXPECT_FLOAT_EQ(s.agent_radius, 0.6f);  // unchanged by a bad file
    s.cell_size = 0;
    PhysicsWorld w;
    Floor(w);
    NavMesh nav;
    EXPECT_FALSE(nav.Bake(w, s).ok);
}

// Walls made by code this frame go into a bake in the same frame.
TEST(Navigation, BakesFromSceneCollidersMadeThisFrame) {
    World::ResetForTests();
    Object* floor = Object::Create("floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
    Object* wall = Object::Create("wall");
    wall->AddComponent<BoxCollider>()->SetSize({1, 3, 12});
    wall->GetTransform().SetPosition({0, 1.5f, 0});  // moved after creation: seen by the bake
    // No frame has run yet, so the bake itself must pick up the new colliders and the moved wall.
    ASSERT_TRUE(Navigation::Bake(AgentSettings()).ok);
    NavPath p = Navigation::CalculatePath({-5, 0, 0}, {5, 0, 0});
    EXPECT_TRUE(p.Complete());
    EXPECT_GT(p.corners.size(), 2u);
    World::ResetForTests();
    // The baked mesh is global too; dropping it keeps later tests from finding paths through this
    // scene.
    Navigation::Clear();
}
