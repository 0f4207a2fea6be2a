/*
 * Drives the shared TweenManager by hand with fixed time steps and checks the animated values at
 * known moments. Each test makes tweens on local Box objects, steps the manager through Run, and
 * compares positions, callbacks and the number of live tweens. The manager outlives every test, so
 * the fixture empties it before and after each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

// Deriving from Trackable is what lets the manager notice that a target has been destroyed.
struct Box : Trackable {
    float x = 0;
    Color color{1, 1, 1, 1};
};

class TweenManagerTest : public testing::Test {
protected:
    void SetUp() override {
        TweenManager::Get().KillAll();
        Time::Reset();
    }
    // The tweens hold references to boxes local to the test body, which are gone by now, so none
    // may stay for a later update.
    void TearDown() override { TweenManager::Get().KillAll(); }
    TweenManager& tm = TweenManager::Get();
    // Getter and setter capture the box by reference, so it must outlive the tween or be its
    // tracked target. Linear easing makes values easy to predict: 0 to 10 in 1 s stands at 5 after
    // 0.5 s.
    Tween& MoveX(Box& b, float to, float dur) {
        Tween& t = tm.To([&b] { return b.x; }, [&b](float v) { b.x = v; }, to, dur);
        t.SetTarget(&b).SetEase(Ease::Linear);
        return t;
    }
    void Run(float seconds, float dt = 0.1f, float scale = 1) {
        // Stopping 1e-4 early keeps rounding in the summed time from adding a step: 0.5 s at 0.1
        // gives five updates. The manager receives scaled time first, then real time.
        for (float t = 0; t < seconds - 1e-4f; t += dt) tm.Update(dt * scale, dt);
    }
};

TEST_F(TweenManagerTest, EasingsMatchTheirCurvesAtKnownPoints) {
    struct Case {
        // OutQuad at 0.5 is 1 - 0.5^2 = 0.75 and OutQuint is 1 - 0.5^5. OutBounce first touches 1
        // at t = 1 / 2.75, where its first arc ends.
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.25f, 0.25f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuint, 0.5f, 1 - 0.03125f}, {Ease::OutBounce, 1 / 2.75f, 1.0f},
        {Ease::InQuad, 0.5f, 0.25f},          {Ease::OutBounce, 0.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease);
    EXPECT_EQ(EaseFromName("out-quint"), Ease::OutQuint);
    EXPECT_EQ(EaseFromName("OutBounce"), Ease::OutBounce);
    EXPECT_FALSE(EaseFromName("wobble"));
}

TEST_F(TweenManagerTest, ScaledTweenFreezesAtTimeScaleZeroWhileRealTimeOneRuns) {
    Box scaled, real;
    MoveX(scaled, 10, 1);
    MoveX(real, 10, 1).SetRealTime();
    Run(0.5f, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(scaled.x, 0);
    EXPECT_NEAR(real.x, 5, 1e-3f);
    Run(0.5f, 0.1f, 0.0f);
    EXPECT_FLOAT_EQ(real.x, 10);
    Run(0.5f, 0.1f, 1.0f);
    EXPECT_NEAR(scaled.x, 5, 1e-3f);
    Run(0.5f, 0.1f, 0.5f);  // half speed: a quarter more
    EXPECT_NEAR(scaled.x, 7.5f, 1e-3f);
}

TEST_F(TweenManagerTest, ReadsItsStartWhenItBeginsAfterTheDelay) {
    Box b;
    bool done = false;
    MoveX(b, 10, 1).SetDelay(0.5f).OnComplete([&] { done = true; });
    Run(0.3f);
    b.x = 4;  // changed during the delay: the tween starts from here
    // Now 1.0 s in, 0.5 s past the delay: halfway from 4 to 10 is 7. A start read at creation
    // would give 5.
    Run(0.7f);
    EXPECT_NEAR(b.x, 4 + 6 * 0.5f, 1e-3f);
    EXPECT_FALSE(done);
    Run(0.6f);
    EXPECT_FLOAT_EQ(b.x, 10);
    EXPECT_TRUE(done);
    EXPECT_EQ(tm.ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, LoopsRestartAndYoyo) {
    Box r, y, inf;
    int completed = 0;
    MoveX(r, 10, 1).SetLoops(2).OnComplete([&] { completed++; });
    MoveX(y, 10, 1).SetLoops(2, Tweener::LoopType::Yoyo).OnComplete([&] { completed++; });
    MoveX(inf, 10, 1).SetLoops(Tweener::kInfinite, Tweener::LoopType::Yoyo);
    // Both are halfway through their second loop: the restarting one climbs again and the yoyo
    // comes back, so each reads 5. At 1.8 s they part, at 8 and 2.
    Run(1.5f);
    EXPECT_NEAR(r.x, 5, 1e-3f);
    EXPECT_NEAR(y.x, 5, 1e-3f);
    Run(0.3f);
    EXPECT_NEAR(r.x, 8, 1e-3f);
    EXPECT_NEAR(y.x, 2, 1e-3f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(r.x, 10);
    EXPECT_FLOAT_EQ(y.x, 0);
    // One callback per tween, after its last loop rather than after each.
    EXPECT_EQ(completed, 2);
    Run(10.2f);
    EXPECT_NEAR(inf.x, 10, 1e-2f);  // 13 s in: at the turn of the thirteenth loop
    EXPECT_EQ(tm.CountFor(&inf), 1);
}

TEST_F(TweenManagerTest, SequenceAppendJoinIntervalAndCallbackInOrder) {
    Box a, b;
    std::vector<std::string> log;
    Sequence& s = tm.NewSequence();
    // Timeline: a moves from 0 to 1 s with b alongside until 0.5 s, a pause lasts until 1.5 s,
    // "mid" fires, and a returns by 2.5 s. The return is created while a.x is still 0, so it must
    // read its start of 10 when its turn comes.
    s.Append(MoveX(a, 10, 1))
        .Join(MoveX(b, 5, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("mid"); })
        .Append(MoveX(a, 0, 1));
    s.OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
    EXPECT_EQ(tm.ActiveCount(), 1u);  // the parts belong to the sequence now
    Run(0.5f);
    EXPECT_NEAR(a.x, 5, 1e-3f);
    EXPECT_NEAR(b.x, 5, 1e-3f);
    Run(0.9f);
    EXPECT_FLOAT_EQ(a.x, 10);
    EXPECT_TRUE(log.empty());
    Run(0.2f);
    ASSERT_EQ(log.size(), 1u);
    Run(0.5f);
    EXPECT_NEAR(a.x, 4, 1e-3f);  // second move: 0.6 s into 1 s back to 0
    Run(0.5f);
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"mid", "done"}));
}

TEST_F(TweenManagerTest, KilledByTargetOrItsDeathWithoutCallbacks) {
    auto a = std::make_unique<Box>();
    Box b;
    bool called = false;
    MoveX(*a, 10, 1).OnComplete([&] { called = true; });
    MoveX(b, 10, 1).OnComplete([&] { called = true; });
    Run(0.5f);
    // The setter's reference now dangles, so the next update has to drop this tween without
    // calling it.
    a.reset();
    Run(0.1f);
    EXPECT_EQ(tm.ActiveCount(), 1u);
    EXPECT_EQ(tm.Kill(&b), 1);
    Run(1.0f);
    EXPECT_NEAR(b.x, 6, 1e-3f);
    EXPECT_FALSE(called);
    // Kill with complete jumps to the end and reports completion.
    MoveX(b, 20, 1).OnComplete([&] { called = true; });
    tm.Kill(&b, true);
    EXPECT_FLOAT_EQ(b.x, 20);
    EXPECT_TRUE(called);
}

TEST_F(TweenManagerTest, NewTweenOnTheSamePropertyReplacesTheOld) {
    Box b;
    MoveX(b, 10, 1).SetTarget(&b, "x");
    Run(0.5f);
    // Same target and same key, so the first tween ends at 5 and this one runs from there to 0.
    MoveX(b, 0, 1).SetTarget(&b, "x");
    EXPECT_EQ(tm.CountFor(&b), 1);
    Run(1.0f);
    EXPECT_FLOAT_EQ(b.x, 0);
}

TEST_F(TweenManagerTest, CompletionThatDestroysItsTargetAndStartsAnotherTweenIsSafe) {
    auto panel = std::make_unique<Box>();
    Box other;
    Box* p = panel.get();
    Sequence& s = tm.NewSequence();
    s.Append(MoveX(*p, 1, 0.5f)).SetTarget(p);
    // Runs inside an update: it destroys the sequence's own target and adds a tween while the
    // manager is still working through its list.
    s.OnComplete([&] {
        panel.reset();
        MoveX(other, 3, 0.2f);
    });
    Run(0.6f);
    EXPECT_EQ(panel, nullptr);
    Run(0.3f);
    EXPECT_FLOAT_EQ(other.x, 3);
}

TEST_F(TweenManagerTest, ColourTweenBlendsEveryChannel) {
    Box b;
    tm.ToColor([&] { return b.color; }, [&](const Color& c) { b.color = c; }, Color(0, 0.5f, 1, 0), 1)
        .SetTarget(&b)
        .SetEase(Ease::Linear);
    // Halfway from white: green goes from 1 to 0.5 and reads 0.75, while red and alpha fall to
    // 0.5.
    Run(0.5f);
    EXPECT_NEAR(b.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(b.color.g, 0.75f, 1e-3f);
    EXPECT_NEAR(b.color.a, 0.5f, 1e-3f);
}

}  // namespace
