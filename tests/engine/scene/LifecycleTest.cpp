/*
 * Drives a world of small recording components through single frames and compares the order and
 * number of hook calls with what is expected. Components append "id.Hook" to the shared g_calls
 * list, which tests clear between steps so that a comparison covers one step. The fixture resets
 * the world around each test, and Frame advances it by 0.02 seconds. Besides hook order, the tests
 * cover deferred destruction, activation through parents, routines, component lookups and a
 * scratch world that stands in for the running one for a while.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
std::vector<std::string> g_calls;

struct Probe : Component {
    // On an active object AddComponent has already run Awake and OnEnable by the time a test sets
    // a new id, so those two are logged under "p" and later hooks under the new id.
    std::string id = "p";
    int updates = 0;
    std::function<void(Probe&)> on_update;
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override {
        updates++;
        g_calls.push_back(id + ".Update");
        if (on_update) on_update(*this);
    }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

struct Early : Component {
    int ExecutionOrder() const override { return -100; }
    void Awake() override { g_calls.push_back("early.Awake"); }
    void Update() override { g_calls.push_back("early.Update"); }
};

struct Quiet : Component {};  // overrides no hook

class Lifecycle : public testing::Test {
protected:
    void SetUp() override {
        World::ResetForTests();
        // Cleared after the reset, so hooks that run while leftovers are torn down do not reach
        // the test.
        g_calls.clear();
    }
    void TearDown() override { World::ResetForTests(); }
    static void Frame() { World::RunFrame(0.02f); }
};
}  // namespace

TEST_F(Lifecycle, CreationStartAndFramePhasesRunInOrder) {
    Object* o = Object::Create("a");
    o->AddComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_calls.clear();
    Frame();
    // Start comes ahead of the first FixedUpdate, and 0.02 seconds covers exactly one fixed step.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
    g_calls.clear();
    Object::Destroy(o);
    EXPECT_TRUE(g_calls.empty());  // destruction waits for the end of the frame
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "p.LateUpdate", "p.OnDisable",
                                                 "p.OnDestroy"}));
}

TEST_F(Lifecycle, InactiveObjectsWaitForActivationAndDisabledComponentsGetNoCalls) {
    Object* o = Object::Create("a");
    // Deactivated before the component is added, so Awake is held back until SetActive(true)
    // below, which runs it at once without waiting for a frame.
    o->SetActive(false);
    auto* p = o->AddComponent<Probe>();
    EXPECT_TRUE(g_calls.empty());
    Frame();
    EXPECT_TRUE(g_calls.empty());
    o->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    Frame();
    EXPECT_EQ(p->updates, 1);
    p->SetEnabled(false);
    Frame();
    EXPECT_EQ(p->updates, 1);
    // A parent going inactive switches its children off too.
    Object* parent = Object::Create("parent");
    o->GetTransform().SetParent(&parent->GetTransform());
    // Enabled again so that the inactive parent is the sole reason the next frame leaves updates
    // at 1.
    p->SetEnabled(true);
    parent->SetActive(false);
    EXPECT_FALSE(o->ActiveInHierarchy());
    Frame();
    EXPECT_EQ(p->updates, 1);
}

TEST_F(Lifecycle, DestroyDuringUpdateKeepsTheRestOfTheFrameSafe) {
    Object* a = Object::Create("a");
    Object* b = Object::Create("b");
    auto* pa = a->AddComponent<Probe>();
    auto* pb = b->AddComponent<Probe>();
    pa->id = "a";
    pb->id = "b";
    Ref<Probe> rb(pb);
    pa->on_update = [&](Probe&) { Object::Destroy(b); };
    Frame();
    // b still updates this frame, then goes at the end of it.
    EXPECT_FALSE(rb);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "b.Update"), g_calls.end());
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "b.OnDestroy"), g_calls.end());
    g_calls.clear();
    // b is gone by now, and the callback would otherwise hand its dead pointer to Destroy again.
    pa->on_update = nullptr;
    Frame();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.Update"), 1);
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrameAndDelayedDestroyUsesScaledTime) {
    Object* a = Object::Create("a");
    auto* pa = a->AddComponent<Probe>();
    Object* spawned = nullptr;
    pa->on_update = [&](Probe& self) {
        self.on_update = nullptr;
        spawned = Object::Create("spawned");
        spawned->AddComponent<Probe>()->id = "s";
    };
    Frame();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "s.Update"), 0);
    Frame();
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "s.Start"), 1);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "s.Update"), 1);
    Ref<Object> r(spawned);
    Object::Destroy(spawned, 0.1f);
    Time::SetTimeScale(0);
    // 20 frames of 0.02 s would make 0.4 s, far past the 0.1 s delay, but at scale 0 the countdown
    // stands still.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_TRUE(r);
    Time::SetTimeScale(1);
    // Six frames make 0.12 s of scaled time, one step beyond the 0.1 s delay, so rounding in the
    // sum does not matter.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_FALSE(r);
}

TEST_F(Lifecycle, ExecutionOrderPutsEarlyKindsFirstAndHooklessKindsLeaveTheLists) {
    Object* a = Object::Create("a");
    a->AddComponent<Probe>();
    a->AddComponent<Early>();
    for (int i = 0; i < 3; ++i) a->AddComponent<Quiet>();
    g_calls.clear();
    Frame();
    auto first_update =
        std::find_if(g_calls.begin(), g_calls.end(), [](auto& s) { return s.ends_with(".Update"); });
    EXPECT_EQ(*first_update, "early.Update");
    Frame();
    // Quiet's base hooks are gone from the lists: Probe has 3, Early 1.
    EXPECT_EQ(World::ComponentCallCount(), 4u);
}

TEST_F(Lifecycle, ComponentRoutinesStopWhenTheObjectGoesInactiveOrDies) {
    Object* a = Object::Create("a");
    auto* p = a->AddComponent<Probe>();
    int ticks = 0;
    // The counter goes in as a parameter, which is copied into the coroutine frame, whereas a
    // capture would live in the lambda object.
    auto loop = [](int* t) -> Routine {
        for (;;) {
            (*t)++;
            co_await NextFrame();
        }
    };
    p->StartRoutine(loop(&ticks));
    Frame();
    Frame();
    // StartRoutine runs the body up to its first co_await, giving 1, and the two frames add one
    // each.
    EXPECT_EQ(ticks, 3);
    a->SetActive(false);
    Frame();
    EXPECT_EQ(ticks, 3);
    a->SetActive(true);
    Frame();
    EXPECT_EQ(ticks, 3);  // routines died with the deactivation
    p->StartRoutine(loop(&ticks));
    Object::Destroy(a);
    Frame();  // still alive until the end of this frame
    Frame();
    // From 3, the restart gives 4 and the frame at whose end the object dies gives 5; the frame
    // after it adds nothing.
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(RoutineScheduler::Count(), 0u);
}

TEST_F(Lifecycle, ComponentLookupsWalkChildrenDepthFirstAndAncestors) {
    Object* root = Object::Create("root");
    Object* c1 = Object::Create("c1", &root->GetTransform());
    Object* c11 = Object::Create("c11", &c1->GetTransform());
    Object* c2 = Object::Create("c2", &root->GetTransform());
    auto* p11 = c11->AddComponent<Probe>();
    auto* p2 = c2->AddComponent<Probe>();
    // c11 sits deeper than c2 but is reached first, since the whole subtree of c1 is walked before
    // c2.
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), p11);
    auto all = root->GetComponentsInChildren<Probe>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1], p2);
    EXPECT_EQ(c11->GetComponentInParent<Probe>(), p11);
    auto* pr = root->AddComponent<Probe>();
    EXPECT_EQ(c1->GetComponentInParent<Probe>(), pr);
    c1->SetActive(false);
    // With c1 inactive the probe on c11 is left out, leaving those on root and c2; passing true
    // brings it back.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>().size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 3u);
    EXPECT_EQ(Object::FindObjectsOfType<Probe>().size(), 2u);
    EXPECT_EQ(Object::Find("c2"), c2);
}

TEST_F(Lifecycle, AScratchWorldHidesTheRunningOneAndTakesItsObjectsAlong) {
    Object* live = Object::Create("Live");
    auto* p = live->AddComponent<Probe>();
    // Starts the live probe without running a frame, so updates is still 0 before the single
    // DispatchUpdate at the end.
    World::FlushStarts();
    const size_t before = World::ObjectCount();
    {
        ScratchWorld scratch;
        EXPECT_EQ(World::ObjectCount(), 0u);
        Object* built = Object::Create("Built");
        built->AddComponent<Probe>()->id = "b";
        Object::Create("Child")->GetTransform().SetParent(&built->GetTransform());
        bool saw_live = false;
        World::ForEachObject([&](Object& o) { return !(saw_live = &o == live); });
        EXPECT_FALSE(saw_live);
        EXPECT_EQ(World::ObjectCount(), 2u);
    }
    EXPECT_EQ(World::ObjectCount(), before);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "b.OnDestroy"), g_calls.end())
        << "left objects are destroyed";
    World::DispatchUpdate();
    EXPECT_EQ(p->updates, 1) << "the running world goes on as it was";
}
