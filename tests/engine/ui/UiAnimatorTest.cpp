/*
 * Tests interface animation in three parts: a state-machine animator, tweens on interface
 * properties, and a slider that sizes its fill. Widgets are built on a canvas from the shared
 * fixture, then time is advanced through the animator, the world's frame loop or the tween manager
 * directly. Steps are chosen so that a linear blend lands on an easily checked fraction.
 */
#include <cmath>

#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiAnimator.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using engine::test::UiFixture;

namespace {

using UiAnimTest = UiFixture;

// Sets up Hidden and Shown, switched by the bool Visible, and a short Pulse that the trigger Gain
// starts from Shown only. Transitions from "any" apply whatever the current state is.
UiAnimator* MakeAnimator(Object* o) {
    auto* a = o->AddComponent<UiAnimator>();
    a->parameters = {{"Visible", false, false, false}, {"Gain", true, false, false}};
    UiAnimator::State hidden{"Hidden", 0.5f, Ease::Linear, Vec3(0.5f), 0.0f, Vec2(0, -100), std::nullopt, ""};
    UiAnimator::State shown{"Shown", 0.5f, Ease::Linear, Vec3(1), 1.0f, Vec2(0, 0), std::nullopt, ""};
    // The empty optionals leave alpha and position alone, so the pulse changes just scale and
    // colour. The last field names the state to enter when it ends.
    UiAnimator::State pulse{"Pulse",      0.2f,         Ease::Linear,      Vec3(1.2f),
                            std::nullopt, std::nullopt, Color(1, 1, 0, 1), "Shown"};
    a->states = {hidden, shown, pulse};
    a->default_state = "Hidden";
    a->transitions = {{"any", "Shown", "Visible", true},
                      {"any", "Hidden", "Visible", false},
                      {"Shown", "Pulse", "Gain", true}};
    a->Awake();  // the fields changed after it was added
    return a;
}

TEST_F(UiAnimTest, BoolAndTriggerParametersDriveScaleAlphaPositionAndColour) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiImage* img = MakeImage(c, "Panel", {0, 0}, {100, 100});
    Object* o = img->GetObject();
    UiAnimator* a = MakeAnimator(o);
    auto* group = o->GetComponent<UiAlphaGroup>();
    ASSERT_NE(group, nullptr);  // added for the alpha states
    EXPECT_EQ(a->CurrentState(), "Hidden");
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 0.5f);
    a->SetBool("Visible", true);
    // Half of the 0.5 s blend: alpha goes from 0 to 0.5 and y from -100 to -50.
    a->Advance(0.25f);
    EXPECT_EQ(a->CurrentState(), "Shown");
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_NEAR(o->GetComponent<UiRect>()->anchored_position.y, -50, 1e-3f);
    a->Advance(0.5f);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1);
    // A trigger pulses once and is used up; the pulse goes back by itself.
    a->SetTrigger("Gain");
    // Half of the 0.2 s pulse: scale goes from 1 to 1.1, and blue falls from 1 to 0.5 on the way
    // to yellow.
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentState(), "Pulse");
    EXPECT_NEAR(o->GetTransform().LocalScale().x, 1.1f, 1e-4f);
    EXPECT_NEAR(img->color.b, 0.5f, 1e-4f);
    // The pulse is over and Shown takes over. Were the trigger still set, the transition from
    // Shown would start another pulse.
    a->Advance(0.1f);
    EXPECT_EQ(a->CurrentState(), "Shown");
    a->Advance(0.5f);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1);
    // Rebind: defaults back, shown at once.
    a->Rebind();
    EXPECT_EQ(a->CurrentState(), "Hidden");
    EXPECT_FALSE(a->GetBool("Visible"));
    EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(UiAnimTest, AnimatorRunsOnScaledTimeThroughTheWorld) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiAnimator* a = MakeAnimator(MakeImage(c, "Panel", {0, 0}, {100, 100})->GetObject());
    a->SetBool("Visible", true);
    Time::SetTimeScale(0);
    // Ten frames make 1 s of real time, twice the length of the blend, so an animator on real time
    // would have finished.
    for (int i = 0; i < 10; ++i) World::RunFrame(0.1f);
    EXPECT_FLOAT_EQ(a->GetObject()->GetComponent<UiAlphaGroup>()->alpha, 0);  // switched state, but frozen
    Time::SetTimeScale(1);
    for (int i = 0; i < 10; ++i) World::RunFrame(0.1f);
    EXPECT_FLOAT_EQ(a->GetObject()->GetComponent<UiAlphaGroup>()->alpha, 1);
}

TEST_F(UiAnimTest, InterfaceTweensReplaceEachOtherAndDieWithTheirObject) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiImage* fill = MakeImage(c, "Fill", {0, 0}, {100, 100});
    fill->type = UiImageType::Filled;
    fill->fill_amount = 0;
    TweenManager& tm = TweenManager::Get();
    UiTweens::Fill(*fill, 1, 1).SetEase(Ease::Linear);
    tm.Update(0.5f, 0.5f);
    EXPECT_NEAR(fill->fill_amount, 0.5f, 1e-4f);
    // Starts from the current 0.5, so half its duration later the fill is at 0.25.
    UiTweens::Fill(*fill, 0, 1).SetEase(Ease::Linear);  // replaces the first
    EXPECT_EQ(tm.ActiveCount(), 1u);
    tm.Update(0.5f, 0.5f);
    EXPECT_NEAR(fill->fill_amount, 0.25f, 1e-4f);
    // Pop-in on real time while the game is paused.
    Object* o = fill->GetObject();
    o->GetTransform().SetLocalScale(Vec3(0));
    bool done = false;
    UiTweens::Scale(*o, 1, 0.3f).SetEase(Ease::OutBounce).SetRealTime().OnComplete([&] { done = true; });
    // Scaled time is 0 and real time 0.3: the scale tween finishes while the fill tween, on scaled
    // time, stands still.
    tm.Update(0, 0.3f);
    EXPECT_FLOAT_EQ(o->GetTransform().LocalScale().x, 1);
    EXPECT_TRUE(done);
    // An endless wiggle turns back and forth.
    UiTweens::RotateZ(*o, 10, 0.5f)
        .SetFrom(-10)
        .SetEase(Ease::Linear)
        .SetLoops(Tweener::kInfinite, Tweener::LoopType::Yoyo);
    // The first 0.5 s turn from -10 to 10 degrees, and the next 0.25 s cover half the way back, to
    // 0. The angle is measured by rotating the x axis and taking its direction.
    tm.Update(0.75f, 0.75f);  // back half-way
    const Vec3 x = o->GetTransform().LocalRotation() * Vec3(1, 0, 0);
    EXPECT_NEAR(std::atan2(x.y, x.x) * kRad2Deg, 0, 1e-2f);
    tm.Kill(o, "rotation");
    // Destroying the object ends its tweens without callbacks.
    bool called = false;
    UiTweens::Scale(*o, 2, 1).OnComplete([&] { called = true; });
    // Destruction is queued, so the queue must be processed before the update. That update lasts 2
    // s, longer than the 1 s tween, so a survivor would complete and set called.
    Object::Destroy(o);
    World::ProcessDestroyQueue();
    tm.Update(2, 2);
    EXPECT_FALSE(called);
    EXPECT_EQ(tm.ActiveCount(), 0u);
}

TEST_F(UiAnimTest, SliderShowsItsValueAsAFillFromTheLeft) {
    UiCanvas* c = MakeCanvas("Canvas");
    UiRect* bar = MakeRect(c, "Bar", {0, 0}, {200, 20});
    auto* slider = bar->GetObject()->AddComponent<UiSlider>();
    UiRect* fill = MakeRect(bar, "Fill", {0, 0}, {0, 0});
    slider->fill = fill->GetObject();
    slider->min_value = 0;
    slider->max_value = 10;
    // The range is set first because SetValue clamps to it. A value of 2.5 out of 10 covers a
    // quarter of the 200-wide bar, which is 50.
    slider->SetValue(2.5f);
    // Sizes are cached by layout, so it has to run before CachedSize is read.
    c->LayoutTree();
    EXPECT_NEAR(fill->CachedSize().x, 50, 1e-3f);
    slider->SetValue(99);
    EXPECT_FLOAT_EQ(slider->value, 10);
}

}  // namespace
