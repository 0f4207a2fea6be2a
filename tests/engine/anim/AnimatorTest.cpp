/*
 * Drives an AnimationController by hand in small time steps and checks which looping motion and
 * which one-shot it reports, and how far named parts have turned from rest. Parameters are set
 * first and take effect at the next Update. The last test puts an Animator on a World object and
 * runs whole frames, to show that the pose reaches child objects named after the parts.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Turn away from the rest pose in degrees, whatever the axis, so one threshold serves legs, arms
// and body alike.
float Angle(const PartPose& p) { return math::Angle(p.rotation, math::kIdentity); }

void Advance(AnimationController& a, float seconds) {
    // Runs whole steps of 1/60 s, so the time rounds up, and float error in t can add one step
    // more. Keep a margin around the times checked after it.
    for (float t = 0; t < seconds; t += 1.0f / 60) a.Update(1.0f / 60);
}

TEST(AnimationController, BoolsPickTheLoopingMotion) {
    AnimationController a;
    EXPECT_EQ(a.Locomotion(), "idle");
    a.SetBool("Move", true);
    a.Update(0.01f);
    EXPECT_EQ(a.Locomotion(), "walk");
    a.SetBool("Run", true);
    a.Update(0.01f);
    EXPECT_EQ(a.Locomotion(), "run");
    // Move and Run are still true here, so the result shows that Sit outranks them.
    a.SetBool("Sit", true);
    a.Update(0.01f);
    EXPECT_EQ(a.Locomotion(), "sit") << "a pose wins over locomotion";
    a.SetBool("Sit", false);
    a.SetBool("Run", false);
    a.SetBool("Move", false);
    // The three bools are false again, so the walk can come from nothing but MoveZ.
    a.SetFloat("MoveZ", 0.8f);
    a.Update(0.01f);
    EXPECT_EQ(a.Locomotion(), "walk") << "a move vector alone walks";
}

TEST(AnimationController, WalkingSwingsTheLegsInOpposition) {
    AnimationController a;
    a.SetBool("Move", true);
    Advance(a, 0.6f);
    PartPose fl = a.Pose("leg_fl"), fr = a.Pose("leg_fr");
    // Guards the product below: with both legs at rest it would be 0 and pass without any swing.
    EXPECT_GT(Angle(fl) + Angle(fr), 5.0f);
    // Diagonal pairs move together, front pair opposite.
    Vec3 dl = fl.rotation * Vec3(0, -1, 0), dr = fr.rotation * Vec3(0, -1, 0);
    // Turning the down vector gives each leg's direction, whose z is its swing forward or back.
    // Opposite swings give a negative product; the small tolerance allows for legs just passing
    // the middle.
    EXPECT_LT(dl.z * dr.z, 0.0001f);
}

TEST(AnimationController, UnknownNamesAreHarmless) {
    AnimationController a;
    a.SetBool("NoSuchBool", true);
    a.SetFloat("NoSuchFloat", 3);
    a.SetTrigger("NoSuchTrigger");
    a.SetTrigger("");
    a.ResetTrigger("Nope");
    a.SetBool("Attack", true);  // a trigger set as a bool does nothing either
    a.Update(0.1f);
    // Setting an unknown name must not create it, so reads fall back to false, 0 and the idle
    // state.
    EXPECT_FALSE(a.HasParameter("NoSuchBool"));
    EXPECT_FALSE(a.GetBool("NoSuchBool"));
    EXPECT_EQ(a.GetFloat("NoSuchFloat"), 0);
    EXPECT_EQ(a.Locomotion(), "idle");
    EXPECT_EQ(a.Action(), "");
}

TEST(AnimationController, TriggersStartOneShotsThatEnd) {
    struct Case {
        const char* trigger;
        const char* motion;
        const char* part;
    } cases[] = {{"Attack", "attack", "arm_r"},
                 {"Chop", "chop", "arm_l"},
                 {"Dig", "dig", "body"},
                 {"Take", "take", "body"},
                 {"Damaged", "hurt", "body"}};
    for (const Case& c : cases) {
        AnimationController a;
        a.SetTrigger(c.trigger);
        EXPECT_TRUE(a.GetBool(c.trigger)) << "set until consumed";
        // One step of 0.15 s has to consume the trigger and also carry the motion far enough to
        // turn the part by more than 3 degrees.
        a.Update(0.15f);
        EXPECT_FALSE(a.GetBool(c.trigger)) << c.trigger;
        EXPECT_EQ(a.Action(), c.motion);
        EXPECT_GT(Angle(a.Pose(c.part)), 3.0f) << c.trigger << " moves " << c.part;
        Advance(a, 1.5f);
        EXPECT_EQ(a.Action(), "") << c.trigger << " ends";
        EXPECT_LT(Angle(a.Pose(c.part)), 6.0f) << c.trigger << " returns to rest";
    }
}

TEST(AnimationController, AttackSpeedShortensTheSwing) {
    AnimationController slow, fast;
    fast.SetFloat("AttackSpeed", 2);
    slow.SetTrigger("Attack");
    fast.SetTrigger("Attack");
    // Brackets the length of the swing: after about 0.3 s the normal one still runs and the
    // doubled one is over. If speed divides the length, the swing must last between roughly 0.3
    // and 0.6 s, so retiming it can fail this test.
    Advance(slow, 0.3f);
    Advance(fast, 0.3f);
    EXPECT_EQ(slow.Action(), "attack");
    EXPECT_EQ(fast.Action(), "");
}

TEST(AnimationController, DeathHoldsUntilResetAndIgnoresLaterParameters) {
    AnimationController a;
    a.SetBool("Move", true);
    a.SetTrigger("Death");
    // Longer than the 1.65 s after which the one-shots above are expected to be over, so death is
    // held, not merely slow.
    Advance(a, 2);
    EXPECT_TRUE(a.IsDead());
    EXPECT_EQ(a.Action(), "death");
    EXPECT_GT(Angle(a.Pose("body")), 80.0f) << "lying on its side";
    a.SetTrigger("Attack");
    Advance(a, 0.5f);
    EXPECT_EQ(a.Action(), "death");
    // No Update follows, so Reset itself has to clear the death, the parameters and the pose. The
    // body angle is compared with exactly 0.
    a.Reset();
    EXPECT_FALSE(a.IsDead());
    EXPECT_FALSE(a.GetBool("Move"));
    EXPECT_EQ(a.Locomotion(), "idle");
    EXPECT_EQ(Angle(a.Pose("body")), 0);
}

TEST(AnimationController, DisabledFreezesAndKeepsPendingTriggers) {
    AnimationController a;
    a.SetBool("Move", true);
    Advance(a, 0.3f);
    PartPose before = a.Pose("leg_fl");
    a.enabled = false;
    a.SetTrigger("Attack");
    Advance(a, 0.5f);
    // Exact equality: updates while disabled may not advance the walk even slightly.
    EXPECT_EQ(a.Pose("leg_fl").rotation, before.rotation);
    a.enabled = true;
    // The trigger was set while disabled and has to outlast those updates, then start on the first
    // enabled one.
    a.Update(0.05f);
    EXPECT_EQ(a.Action(), "attack");
}

TEST(Animator, MovesNamedChildPartsAndResetRestoresThem) {
    World::ResetForTests();
    Object* root = Object::Create("Wolf");
    Object* body = Object::Create("body", &root->GetTransform());
    // The leg is a grandchild of the animated object, so looking at direct children alone would
    // miss it.
    Object* leg = Object::Create("leg_fl", &body->GetTransform());
    leg->GetTransform().SetLocalPosition({0.1f, -0.2f, 0.3f});
    auto* anim = root->AddComponent<Animator>();
    anim->SetBool("Move", true);
    anim->SetTrigger("Unknown");
    for (int i = 0; i < 30; ++i) World::RunFrame(1.0f / 60);
    EXPECT_GT(math::Angle(leg->GetTransform().LocalRotation(), math::kIdentity), 2.0f);
    EXPECT_EQ(leg->GetTransform().LocalPosition(), Vec3(0.1f, -0.2f, 0.3f));
    anim->Reset();
    // No frame has run since Reset, so it must write the rest rotation to the objects itself.
    EXPECT_EQ(leg->GetTransform().LocalRotation(), math::kIdentity);
    // Disabled: the frame loop leaves the parts alone.
    anim->SetBool("Move", true);
    // Move is on again, so the disabled flag is what keeps the leg still.
    anim->SetEnabled(false);
    for (int i = 0; i < 10; ++i) World::RunFrame(1.0f / 60);
    EXPECT_EQ(leg->GetTransform().LocalRotation(), math::kIdentity);
    World::ResetForTests();
}

}  // namespace
