/*
 * Drives collider and body components through whole world frames and checks what game code gets
 * back: trigger calls, transforms, ray hits, bounds and settings. Each test builds objects in a
 * freshly reset world, steps it with Frame and compares the result. Trigger calls take a detour: a
 * Listener is created by the scene and cannot be handed the fixture, so it appends to the
 * fixture's log through a global pointer set for the length of one test. Queries made without a
 * Frame in between check that a change is seen at once, those after a Frame that the step picked
 * it up.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Object.h"

using namespace engine;

namespace {

// Points at the running fixture's log and is null between tests, so a Listener must not receive a
// trigger call outside SetUp and TearDown.
std::vector<std::string>* g_physics_components_test_log = nullptr;

// Writes "<object> enter|exit <other object>" for each trigger call it gets.
struct Listener : Component {
    // Optional; runs after the line is logged, so a callback that destroys objects cannot lose the
    // record of the call it came from.
    std::function<void(Collider&)> on_enter;
    void OnTriggerEnter(Collider& other) override {
        // The first name is that of the object holding this Listener, which need not be the one
        // holding the collider: a contact of a child collider is logged under the ancestor's name.
        g_physics_components_test_log->push_back(GetObject()->name + " enter " + other.GetObject()->name);
        if (on_enter) on_enter(other);
    }
    void OnTriggerExit(Collider& other) override {
        g_physics_components_test_log->push_back(GetObject()->name + " exit " + other.GetObject()->name);
    }
};

class PhysicsComponents : public ::testing::Test {
protected:
    void SetUp() override {
        World::ResetForTests();
        g_physics_components_test_log = &log;
    }
    void TearDown() override {
        // The world goes first, while the log pointer is still valid, so a trigger call raised as
        // objects are torn down would still have somewhere to write.
        World::ResetForTests();
        g_physics_components_test_log = nullptr;
    }
    // Passes exactly one fixed timestep, so the tests can count one physics step per frame.
    static void Frame() { World::RunFrame(Time::FixedDeltaTime()); }
    static Object* Make(const char* name, Vec3 pos) {
        Object* o = Object::Create(name);
        o->GetTransform().SetPosition(pos);
        return o;
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(PhysicsComponents, TriggerCallsReachEveryComponentOfBothObjectsDisabledOnesToo) {
    Object* trap = Make("trap", {0, 0, 0});
    trap->AddComponent<BoxCollider>()->SetTrigger(true);
    trap->AddComponent<Listener>();
    trap->AddComponent<Listener>()->SetEnabled(false);
    Object* deer = Make("deer", {10, 0, 0});
    deer->AddComponent<SphereCollider>();
    deer->AddComponent<Listener>();
    // Neither object has a body, so the deer needs a step at its first place; only then does the
    // later write count as movement that a resting trigger can sense.
    Frame();
    EXPECT_TRUE(log.empty());
    deer->GetTransform().SetPosition({0.2f, 0, 0});  // moved by code, no body
    Frame();
    // Two lines come from the trap because its disabled Listener is called as well, and the
    // trigger's side is told before the other side.
    EXPECT_EQ(log, (std::vector<std::string>{"trap enter deer", "trap enter deer", "deer enter trap"}));
    log.clear();
    deer->GetTransform().SetPosition({10, 0, 0});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"trap exit deer", "trap exit deer", "deer exit trap"}));
}

// The first callback destroys the other visitor; its contact of the same step is skipped,
// and so is the rest of the current one once its own party is gone.
TEST_F(PhysicsComponents, ObjectsDestroyedByAnEarlierCallbackHearNothingMore) {
    Object* zone = Make("zone", {0, 0, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetSize({10, 2, 10});
    box->SetTrigger(true);
    Listener* l = zone->AddComponent<Listener>();
    Object* a = Make("a", {-2, 0, 0});
    a->AddComponent<SphereCollider>();
    a->AddComponent<Rigidbody>()->SetUseGravity(false);
    a->AddComponent<Listener>();
    Object* b = Make("b", {2, 0, 0});
    b->AddComponent<SphereCollider>();
    b->AddComponent<Rigidbody>()->SetUseGravity(false);
    b->AddComponent<Listener>();
    // Tells later whether b has died; the raw pointer must not be dereferenced by then.
    Ref<Object> bref(b);
    l->on_enter = [&](Collider& other) {
        if (other.GetObject() == a) Object::Destroy(b);
        if (other.GetObject() == b) Object::Destroy(zone);
    };
    Frame();
    // Contacts go in creation order: a first, and b is gone before its turn.
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter a", "a enter zone"}));
    EXPECT_TRUE(bref.IsDead());  // destroyed at the end of that frame
    Frame();
    // The second frame adds nothing: a is still inside, and the destroyed b leaves no exit call
    // behind.
    EXPECT_EQ(log.size(), 2u);
}

// A creature's body sits on its root; its trigger sense is a child collider.
TEST_F(PhysicsComponents, ABodyOnAnAncestorHearsItsChildCollidersContacts) {
    Object* creature = Make("creature", {0, 0, 0});
    creature->AddComponent<SphereCollider>();
    creature->AddComponent<Rigidbody>()->SetUseGravity(false);
    creature->AddComponent<Listener>();
    Object* sense = Object::Create("sense", &creature->GetTransform());
    auto* s = sense->AddComponent<SphereCollider>();
    s->SetRadius(3);
    s->SetTrigger(true);
    Object* rock = Make("rock", {2, 0, 0});
    rock->AddComponent<BoxCollider>();
    Frame();
    // The rock's centre is 2 away, inside the sense radius of 3. The creature's own solid sphere
    // also lies in that volume but gives no line.
    EXPECT_EQ(log, (std::vector<std::string>{"creature enter rock"}));
    EXPECT_EQ(s->AttachedRigidbody(), creature->GetComponent<Rigidbody>());
}

TEST_F(PhysicsComponents, BodiesFallAndWriteBackWhileCodeSetsRotationAndTeleports) {
    Object* ground = Make("ground", {0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({50, 1, 50});
    Object* player = Make("player", {0, 3, 0});
    auto* capsule = player->AddComponent<CapsuleCollider>();
    capsule->SetCenter({0, 1, 0});
    auto* rb = player->AddComponent<Rigidbody>();
    // With rotation locked, contacts cannot tip the capsule, so only the rotation written by code
    // below turns the player.
    rb->SetFreezeRotation(true);
    Object* hand = Object::Create("hand", &player->GetTransform());
    hand->GetTransform().SetLocalPosition({0, 1, 1});
    hand->AddComponent<SphereCollider>()->SetRadius(0.2f);

    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_NEAR(player->GetTransform().Position().y, 0.0f, 0.05f);
    // The child collider came along.
    auto hit = Physics::Raycast({0, 5, 1}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetObject(), hand);

    // A quarter turn about y carries the hand from local (0, 1, 1) to world (1, 1, 0).
    player->GetTransform().SetRotation(math::Euler(0, 90, 0));
    Frame();
    EXPECT_NEAR(math::Angle(player->GetTransform().Rotation(), math::Euler(0, 90, 0)), 0, 0.01f);
    // The hand now sits at +x; a query right after the write sees it.
    EXPECT_EQ(Physics::Raycast({1, 5, 0}, {0, -1, 0}, 10)->GetObject(), hand);

    // No Frame runs before the ray, so the query itself must see the new pose. The hand is now at
    // (21, 1, 0), clear of the ray, which meets the capsule.
    player->GetTransform().SetPosition({20, 0, 0});
    hit = Physics::Raycast({20, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), capsule);
    EXPECT_EQ(hit->GetTransform(), &player->GetTransform());
    rb->SetKinematic(true);
    Frame();
    EXPECT_NEAR(player->GetTransform().Position().y, 0.0f, 1e-4f);  // kinematic: no fall
}

TEST_F(PhysicsComponents, DisabledCollidersInactiveObjectsAndLayerChangesAreSeen) {
    Object* wall = Make("wall", {0, 0, 0});
    auto* box = wall->AddComponent<BoxCollider>();
    // The mask admits layer 9 alone, so a hit means that the wall is both present and known to be
    // on that layer.
    auto probe = [] { return Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10, LayerBit(9)).has_value(); };
    wall->layer = 9;
    EXPECT_FALSE(probe());  // layer written by code: seen from the next step
    Frame();
    EXPECT_TRUE(probe());
    // Unlike the layer write, enabling and activating take effect for the very next query, with no
    // Frame needed.
    box->SetEnabled(false);
    EXPECT_FALSE(probe());
    box->SetEnabled(true);
    wall->SetActive(false);
    EXPECT_FALSE(probe());
    wall->SetActive(true);
    EXPECT_TRUE(probe());
    Object::Destroy(wall);
    EXPECT_TRUE(probe());  // still there until the end of the frame
    Frame();
    EXPECT_FALSE(probe());
    // The collider has really been released, not merely hidden from queries.
    EXPECT_EQ(PhysicsSystem::Get().ColliderCount(), 0u);
}

TEST_F(PhysicsComponents, CapsuleFollowsTheWorldScaleOfItsParents) {
    Object* root = Make("root", {0, 0, 0});
    root->GetTransform().SetLocalScale({2, 2, 2});
    Object* c = Object::Create("pill", &root->GetTransform());
    auto* cap = c->AddComponent<CapsuleCollider>();
    cap->SetCenter({0, 1, 0});
    cap->SetRadius(0.25f);
    Bounds b = cap->GetBounds();
    // The parent's scale of 2 applies to offset and size alike: centre 1 becomes 2, radius 0.25
    // becomes 0.5, and the half height becomes 2.
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
    EXPECT_NEAR(cap->ClosestPoint({5, 2, 0}).x, 0.5f, 1e-4f);
    // Each axis is clamped to the box on its own: x 5 to 0.5, y 9 to the top at 2 + 2 = 4.
    EXPECT_EQ(cap->ClosestPointOnBounds({5, 9, 0}), Vec3(0.5f, 4, 0));
    root->GetTransform().SetLocalScale({1, 1, 1});
    EXPECT_NEAR(cap->GetBounds().extents.y, 1.0f, 1e-4f);

    // Meshes made at run time, convex or not.
    Object* floor = Make("floor", {0, 0, 10});
    auto* mesh = floor->AddComponent<MeshCollider>();
    // A flat square at y = 0, wound so that its normals point up towards the ray, which travels 5
    // from y = 5.
    mesh->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 2, 0, 2, 3});
    EXPECT_NEAR(Physics::Raycast({0, 5, 10}, {0, -1, 0}, 10)->distance, 5.0f, 1e-3f);
    // A fifth point at y = 1 makes a pyramid. The index list is empty because a convex hull is
    // built from the points alone; the ray meets the tip after 5 - 1 = 4.
    mesh->SetMesh({{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {0, 1, 0}}, {});
    mesh->SetConvex(true);
    EXPECT_NEAR(Physics::Raycast({0, 5, 10}, {0, -1, 0}, 10)->distance, 4.0f, 1e-3f);
}

TEST_F(PhysicsComponents, SettingsSwitchLayersAndRejectBadEntries) {
    std::string err;
    EXPECT_TRUE(Physics::ApplySettings({{"ignore_layer_collisions", {{4, 8}}}}, &err)) << err;
    // Set as (4, 8) and read as (8, 4): the order of the two layers does not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 4));
    EXPECT_FALSE(Physics::ApplySettings({{"ignore_layer_collisions", {{4, 40}}}}, &err));
    EXPECT_NE(err.find("item 0"), std::string::npos);
    EXPECT_FALSE(Physics::ApplySettings({{"gravity", "down"}}, &err));
    // The gravity entry is valid by itself, yet the unknown key beside it must keep it from being
    // applied.
    EXPECT_FALSE(Physics::ApplySettings({{"gravity", {0, -5, 0}}, {"colour", 1}}, &err));
    EXPECT_NE(err.find("colour"), std::string::npos);
    EXPECT_EQ(Physics::Gravity(), Vec3(0, -9.81f, 0));  // nothing applied from a bad file
    // Lets the two layers collide again for tests that run later. EXPECT checks do not leave the
    // function, so this runs even after a failure above.
    Physics::IgnoreLayerCollision(4, 8, false);
}

// Contacts nobody would hear are never tested: an item's volume on a creature's path makes no
// pair, while a volume with a component that hears triggers still sees the creature enter.
TEST_F(PhysicsComponents, TriggerPairsExistOnlyWhereAComponentHearsThem) {
    Object* item = Make("item", {0, 0, 0});
    item->AddComponent<BoxCollider>()->SetTrigger(true);
    Object* zone = Make("zone", {0, 0, 0});
    zone->AddComponent<BoxCollider>()->SetTrigger(true);
    zone->AddComponent<Listener>();
    Object* deer = Make("deer", {0.2f, 0, 0});
    deer->AddComponent<SphereCollider>();
    deer->AddComponent<Rigidbody>()->SetUseGravity(false);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"zone enter deer"}));
    ColliderId zone_id = zone->GetComponent<BoxCollider>()->Id();
    // The log could not reveal a pair between item and deer, since neither has a Listener, so the
    // pairs are read from the physics world itself.
    for (const auto& [trigger, other] : PhysicsSystem::Get().GetWorld().TriggerPairs())
        EXPECT_EQ(trigger, zone_id) << "only the zone pairs with the deer";
    // The loop above would also pass on an empty list; the count makes sure that the zone's pair
    // exists.
    EXPECT_EQ(PhysicsSystem::Get().GetWorld().TriggerPairs().size(), 1u);
}
