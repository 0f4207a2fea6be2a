#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

Pose PhysicsEventsTestAt(Vec3 p) { return Pose{p, math::kIdentity, Vec3(1)}; }

struct Owner : Trackable {
    explicit Owner(std::string n) : name(std::move(n)) {}
    std::string name;
};

struct Recorder {
    std::vector<std::string> lines;
    std::function<void(const TriggerEvent&)> also;
    void Attach(PhysicsWorld& w) {
        w.SetTriggerHandler([this](const TriggerEvent& e) {
            auto* t = static_cast<Owner*>(e.trigger_owner.get());
            auto* o = static_cast<Owner*>(e.other_owner.get());
            lines.push_back(std::string(e.phase == TriggerPhase::Enter ? "enter " : "exit ") +
                            (t ? t->name : "?") + " " + (o ? o->name : "?"));
            if (also) also(e);
        });
    }
};

ColliderId PhysicsEventsTestAdd(PhysicsWorld& w, ColliderShape shape, Vec3 pos, Owner* owner,
                                bool trigger = false, int layer = 0) {
    ColliderDesc d;
    d.shape = std::move(shape);
    d.pose = PhysicsEventsTestAt(pos);
    d.is_trigger = trigger;
    d.owner = owner;
    d.layer = layer;
    return w.CreateCollider(d);
}

}  // namespace

// A projectile is moved by code and the trees it meets have no bodies.
TEST(PhysicsTriggers, EnterAndExitAgainstStaticAndCodeMovedColliders) {
    PhysicsWorld w;
    Recorder r;
    r.Attach(w);
    Owner tree("tree"), arrow("arrow");
    PhysicsEventsTestAdd(w, ColliderShape::Capsule(0.5f, 4), {5, 0, 0}, &tree);
    ColliderId shot = PhysicsEventsTestAdd(w, ColliderShape::Sphere(0.2f), {0, 0, 0}, &arrow, true);
    w.Step(0.02f);
    EXPECT_TRUE(r.lines.empty());
    w.SetPose(shot, PhysicsEventsTestAt({4.6f, 0, 0}));
    w.Step(0.02f);
    w.Step(0.02f);  // staying inside raises nothing more
    w.SetPose(shot, PhysicsEventsTestAt({8, 0, 0}));
    w.Step(0.02f);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"enter arrow tree", "exit arrow tree"}));
}

TEST(PhysicsTriggers, ObjectCreatedInsideAVolumeEntersOnTheFirstStep) {
    PhysicsWorld w;
    Recorder r;
    r.Attach(w);
    Owner zone("zone"), player("player");
    PhysicsEventsTestAdd(w, ColliderShape::Box({4, 4, 4}), {0, 0, 0}, &zone, true);
    ColliderId body = PhysicsEventsTestAdd(w, ColliderShape::Capsule(0.5f, 2), {0, 0, 0}, &player);
    w.AddBody(body, BodySettings{.use_gravity = false, .freeze_rotation = true});
    w.Step(0.02f);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"enter zone player"}));
    // A body walking out by its velocity leaves.
    w.SetVelocity(body, {50, 0, 0});
    for (int i = 0; i < 10; ++i) w.Step(0.02f);
    EXPECT_EQ(r.lines.back(), "exit zone player");
}

// An earlier callback may destroy a party of a later event: that event is skipped, and the
// destroyed collider stays out of queries but is freed only after the step.
TEST(PhysicsTriggers, DestructionInsideACallbackSkipsLaterEventsOfThatParty) {
    PhysicsWorld w;
    Recorder r;
    r.Attach(w);
    Owner trap("trap"), a("a"), b("b");
    auto c = std::make_unique<Owner>("c");
    ColliderId trap_id = PhysicsEventsTestAdd(w, ColliderShape::Box({10, 2, 10}), {0, 0, 0}, &trap, true);
    ColliderId ida = PhysicsEventsTestAdd(w, ColliderShape::Sphere(0.5f), {-2, 0, 0}, &a);
    ColliderId idb = PhysicsEventsTestAdd(w, ColliderShape::Sphere(0.5f), {2, 0, 0}, &b);
    ColliderId idc = PhysicsEventsTestAdd(w, ColliderShape::Sphere(0.5f), {0, 0, 3}, c.get());
    for (ColliderId id : {ida, idb, idc}) w.AddBody(id, BodySettings{.use_gravity = false});
    bool seen_inside = false;
    r.also = [&](const TriggerEvent& e) {
        if (e.other == ida) {
            w.DestroyCollider(idb);      // the collider
            c.reset();                   // the object behind another one
            w.DestroyCollider(trap_id);  // and the trigger itself, from its own callback
            seen_inside = w.IsValid(idb) || w.Raycast({2, 5, 0}, {0, -1, 0}, 10).has_value();
            EXPECT_TRUE(w.InStep());
        }
    };
    w.Step(0.02f);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"enter trap a"}));
    EXPECT_FALSE(seen_inside);
    EXPECT_FALSE(w.IsValid(idb));
    EXPECT_FALSE(w.IsValid(trap_id));
    EXPECT_EQ(w.ColliderCount(), 2u);
    w.Step(0.02f);  // nothing left to report, nothing dangling
    EXPECT_EQ(r.lines.size(), 1u);
}

TEST(PhysicsTriggers, SwitchingToTriggerAtRunTimeAndLayerSwitches) {
    PhysicsWorld w;
    Recorder r;
    r.Attach(w);
    Owner wall("wall"), ghost("ghost"), water("water");
    ColliderId wall_id = PhysicsEventsTestAdd(w, ColliderShape::Box({2, 2, 2}), {0, 0, 0}, &wall);
    ColliderId ghost_id = PhysicsEventsTestAdd(w, ColliderShape::Sphere(0.5f), {0.5f, 0, 0}, &ghost);
    w.AddBody(ghost_id, BodySettings{.kinematic = true, .use_gravity = false});
    w.Step(0.02f);
    EXPECT_TRUE(r.lines.empty());  // two solids that never move make no contact
    w.SetTrigger(wall_id, true);
    w.Step(0.02f);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"enter wall ghost"}));
    w.SetTrigger(wall_id, false);  // no longer a trigger pair: dropped quietly
    w.Step(0.02f);
    EXPECT_EQ(r.lines.size(), 1u);

    r.lines.clear();
    PhysicsEventsTestAdd(w, ColliderShape::Box({1, 1, 1}), {10, 0, 0}, &water, true, 4);
    Owner swimmer("swimmer");
    ColliderId s = PhysicsEventsTestAdd(w, ColliderShape::Sphere(0.3f), {10, 0, 0}, &swimmer, false, 8);
    w.AddBody(s, BodySettings{.use_gravity = false, .freeze_rotation = true});
    w.SetLayerCollision(4, 8, false);
    w.Step(0.02f);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_FALSE(w.GetLayerCollision(8, 4));
    w.SetLayerCollision(8, 4, true);
    w.Step(0.02f);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"enter water swimmer"}));
}

// Nothing can change between two colliders that never move, so they make no pair at all (an
// item's volume resting on the terrain, a heap of items): only bodies and colliders that code
// moves after their first step sense a resting trigger, and they still do.
TEST(PhysicsTriggers, RestingCollidersMakeNoPairsWhileMoversAndBodiesStillEnter) {
    PhysicsWorld w;
    Recorder r;
    r.Attach(w);
    Owner ground("ground"), item("item"), heap("heap"), zone("zone"), player("player"), arrow("arrow");
    PhysicsEventsTestAdd(w, ColliderShape::Box({40, 1, 40}), {0, -0.5f, 0}, &ground);
    ColliderId item_id = PhysicsEventsTestAdd(w, ColliderShape::Box({1, 1, 1}), {0, 0.2f, 0}, &item, true);
    PhysicsEventsTestAdd(w, ColliderShape::Box({1, 1, 1}), {0.3f, 0.2f, 0}, &heap, true);
    // Dropped onto the ground before its first step: still at rest.
    w.SetPose(item_id, PhysicsEventsTestAt({0, 0.1f, 0}));
    PhysicsEventsTestAdd(w, ColliderShape::Box({4, 4, 4}), {10, 0, 0}, &zone, true);
    w.Step(0.02f);
    w.Step(0.02f);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_TRUE(w.TriggerPairs().empty());

    ColliderId body = PhysicsEventsTestAdd(w, ColliderShape::Capsule(0.4f, 1.8f), {4, 1.5f, 0}, &player);
    w.AddBody(body, BodySettings{.use_gravity = false, .freeze_rotation = true});
    w.SetVelocity(body, {20, 0, 0});
    for (int i = 0; i < 10 && r.lines.empty(); ++i) w.Step(0.02f);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"enter zone player"}));

    // A shot created at rest and then moved by code meets the resting item.
    r.lines.clear();
    ColliderId shot = PhysicsEventsTestAdd(w, ColliderShape::Sphere(0.2f), {-5, 0.2f, 0}, &arrow, true);
    w.Step(0.02f);
    w.SetPose(shot, PhysicsEventsTestAt({-0.45f, 0.45f, 0}));
    w.Step(0.02f);
    EXPECT_EQ(r.lines, (std::vector<std::string>{"enter item arrow"}));
}

TEST(PhysicsBodies, GravityVelocityRotationLockKinematicAndTeleport) {
    PhysicsWorld w;
    ColliderDesc ground;
    ground.shape = ColliderShape::Box({100, 1, 100});
    ground.pose = PhysicsEventsTestAt({0, -0.5f, 0});
    w.CreateCollider(ground);

    ColliderDesc d;
    d.shape = ColliderShape::Capsule(0.5f, 2, 1, {0, 1, 0});
    d.pose = PhysicsEventsTestAt({0, 5, 0});
    ColliderId falling = w.CreateCollider(d);
    w.AddBody(falling, BodySettings{.freeze_rotation = true, .friction = 0});
    d.pose = PhysicsEventsTestAt({10, 5, 0});
    ColliderId floating = w.CreateCollider(d);
    w.AddBody(floating, BodySettings{.use_gravity = false, .freeze_rotation = true});

    for (int i = 0; i < 150; ++i) w.Step(0.02f);
    EXPECT_NEAR(w.GetPose(falling).position.y, 0.0f, 0.05f);  // resting, feet on the ground
    EXPECT_NEAR(w.GetPose(floating).position.y, 5.0f, 1e-4f);

    // Velocity set every step moves the body by v * dt, and it does not tip over when pushed.
    Quat facing = math::Euler(0, 30, 0);
    Pose p = w.GetPose(falling);
    p.rotation = facing;
    w.SetPose(falling, p);
    for (int i = 0; i < 50; ++i) {
        w.SetVelocity(falling, {2, w.GetVelocity(falling).y, 0});
        w.Step(0.02f);
    }
    Pose after = w.GetPose(falling);
    EXPECT_NEAR(after.position.x, 2.0f, 0.02f);
    EXPECT_NEAR(math::Angle(after.rotation, facing), 0.0f, 0.01f);

    // Kinematic: no gravity, no velocity; code moves it.
    w.SetKinematic(floating, true);
    w.SetVelocity(floating, {5, 0, 0});
    w.Step(0.02f);
    EXPECT_NEAR(w.GetPose(floating).position.x, 10.0f, 1e-4f);
    w.SetPose(floating, PhysicsEventsTestAt({20, 1, 0}));
    w.SetKinematic(floating, false);
    w.SetUseGravity(floating, true);
    w.Step(0.1f);
    EXPECT_LT(w.GetPose(floating).position.y, 1.0f);
    EXPECT_NEAR(w.GetPose(floating).position.x, 20.0f, 1e-3f);

    // Writing back a pose it had before works even though physics moved it since.
    Pose start = PhysicsEventsTestAt({-10, 5, 0});
    w.SetPose(falling, start);
    w.Step(0.1f);
    w.SetPose(falling, start);
    EXPECT_NEAR(w.GetPose(falling).position.y, 5.0f, 1e-4f);

    // A teleport that also rescales lands where it was written.
    w.Step(0.1f);
    w.SetPose(falling, Pose{{-10, 5, 0}, math::kIdentity, Vec3(2)});
    EXPECT_NEAR(w.GetPose(falling).position.y, 5.0f, 1e-4f);
    EXPECT_NEAR(w.GetBounds(falling).extents.y, 2.0f, 1e-4f);
    w.SetPose(falling, start);

    // Teleport by writing the pose; the next query sees it.
    w.SetPose(falling, PhysicsEventsTestAt({-30, 3, 0}));
    auto hit = w.Raycast({-30, 10, 0}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, falling);
    EXPECT_NEAR(hit->point.y, 5.0f, 1e-3f);
}

TEST(PhysicsBodies, LayerMatrixLetsABodyFallThrough) {
    PhysicsWorld w;
    ColliderDesc floor;
    floor.shape = ColliderShape::Box({10, 1, 10});
    floor.pose = PhysicsEventsTestAt({0, -0.5f, 0});
    floor.layer = 14;
    w.CreateCollider(floor);
    ColliderDesc d;
    d.shape = ColliderShape::Sphere(0.5f);
    d.pose = PhysicsEventsTestAt({0, 1, 0});
    d.layer = 3;
    ColliderId ball = w.CreateCollider(d);
    w.AddBody(ball, BodySettings{});
    w.SetLayerCollision(3, 14, false);
    for (int i = 0; i < 50; ++i) w.Step(0.02f);
    EXPECT_LT(w.GetPose(ball).position.y, -1.0f);
}
