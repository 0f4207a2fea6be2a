// Jumping, swimming, ladders and the animation parameters on the flat test island.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Object.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/player/PlayerCharacterClimb.h"
#include "kestrow/player/PlayerCharacterJump.h"
#include "kestrow/player/PlayerCharacterSwim.h"
#include "kestrow/world/Selectable.h"
#include "tests/kestrow/player/PlayerFixture.h"

namespace {
using engine::Vec3;
using Kestrow::Ladder;
using Kestrow::PlayerCharacter;
using Kestrow::PlayerCharacterAnim;
using Kestrow::PlayerCharacterClimb;
using Kestrow::PlayerCharacterJump;
using Kestrow::PlayerCharacterSwim;

class LocomotionTest : public kestrow_test::PlayerTest {
protected:
    // Lets five frames pass so that the new character has settled on the ground before a test
    // acts. The jump test asserts this right after the call.
    PlayerCharacter* MakeMover(Vec3 pos = {0, 0, 0}) {
        PlayerCharacter* p = MakePlayer(0, pos);
        Frames(5);
        return p;
    }
    // A ladder 3 high at pos facing +z, with an optional wall right behind or before it.
    Ladder* MakeLadder(Vec3 pos, bool wall_in_front = false) {
        engine::Object* o = engine::Object::Create("ladder");
        o->GetTransform().SetPosition(pos);
        auto* box = o->AddComponent<engine::BoxCollider>();
        // With its centre 1.5 above the base, the 3 high box spans y 0 to 3 over the ladder's
        // position, so a climber above y = 3 has passed the top.
        box->SetSize({0.6f, 3, 0.1f});
        box->SetCenter({0, 1.5f, 0});
        o->AddComponent<Kestrow::Selectable>();
        Ladder* ladder = o->AddComponent<Ladder>();
        if (wall_in_front) {
            engine::Object* wall = engine::Object::Create("wall");
            wall->AddComponent<engine::BoxCollider>()->SetSize({3, 3, 0.2f});
            // The wall is 0.2 thick and centred 0.6 ahead on +z, so it fills z 0.5 to 0.7 and
            // leaves too little room for a climber on that side.
            wall->GetTransform().SetPosition(pos + Vec3(0, 1.5f, 0.6f));
        }
        Frames(1);
        return ladder;
    }
};

TEST_F(LocomotionTest, JumpIsOncePerJumpTimeAndNeverAfloat) {
    PlayerCharacter* p = MakeMover();
    PlayerCharacterJump* jump = p->Jumping();
    ASSERT_TRUE(p->IsGrounded());
    int jumps = 0;
    // Counts the jumps that really start. A refused Jump() raises no event, so the counter tells
    // the two apart.
    jump->onJump.Add([&] { jumps++; });
    jump->Jump();
    EXPECT_TRUE(jump->IsJumping());
    // Jump() writes the upward speed into the fall vector at once; no frame has run since the
    // call.
    EXPECT_FLOAT_EQ(p->fall_vect.y, jump->jump_power);
    Frames(6);  // 0.1 s: still within the jump time
    jump->Jump();
    EXPECT_EQ(jumps, 1);
    // Two more seconds are ample to come down again. Landing is asserted before the next try, so a
    // refusal there could not be blamed on being in the air.
    Frames(120);
    ASSERT_TRUE(p->IsGrounded());
    jump->Jump();
    EXPECT_EQ(jumps, 2);
}

TEST_F(LocomotionTest, WaterLayerUnderTheFeetStartsSwimmingAndBothChangesAreBusy) {
    PlayerCharacter* p = MakeMover();
    PlayerCharacterSwim* swim = p->Swimming();
    engine::Object* water = engine::Object::Create("water");
    water->layer = 4;
    // Centred at y -0.05 and 0.2 high, the box reaches from -0.15 to 0.05, so feet at y = 0 are
    // inside it. Along x it covers 8 to 12, well away from the player at the origin.
    water->AddComponent<engine::BoxCollider>()->SetSize({4, 0.2f, 4});
    water->GetTransform().SetPosition({10, -0.05f, 0});
    Frames(1);

    swim->DetectWater();
    EXPECT_FALSE(PlayerCharacterSwim::IslandWaterDepth(p->GetPosition()) > 0) << "no island here";
    // Called by hand while the player still stands on dry ground: a water collider elsewhere in
    // the scene must not start swimming.
    swim->UpdateSwim(1.0f / 60);
    EXPECT_FALSE(swim->IsSwimming());

    p->GetTransform().SetPosition({10, 0, 0});
    Frames(2);
    EXPECT_TRUE(swim->IsSwimming());
    EXPECT_TRUE(p->IsBusy()) << "entering water takes a moment";
    EXPECT_FLOAT_EQ(p->GetMoveSpeed(), swim->swim_speed);
    // Waits out the short lock from entering the water, so that the jump refused below is down to
    // swimming and not to being busy.
    Frames(20);
    EXPECT_FALSE(p->IsBusy());
    int jumps = 0;
    p->Jumping()->onJump.Add([&] { jumps++; });
    p->Jumping()->Jump();
    EXPECT_EQ(jumps, 0) << "no jumping while swimming";

    p->GetTransform().SetPosition({0, 0, 0});
    Frames(2);
    EXPECT_FALSE(swim->IsSwimming());
    EXPECT_TRUE(p->IsBusy()) << "so does leaving it";
}

TEST_F(LocomotionTest, ASwimmerClimbsOutOntoABankAsHighAsALakeShoreButNotAWall) {
    // A pool whose floor lies half a metre below the land beside it, as a generated lake's does.
    auto box = [](const char* name, int layer, Vec3 size, Vec3 at) {
        engine::Object* o = engine::Object::Create(name);
        o->layer = layer;
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
        o->GetTransform().SetPosition(at);
    };
    // The water surface lies at y = 0.1 and covers x -2.5 to 2.5. The bank starts right at x = 2.5
    // with its top at 0.6, half a unit above the surface. The wall is 3 high and its near face is
    // at z = -2.5.
    box("water", 4, {5, 0.1f, 20}, {0, 0.05f, 0});
    box("bank", 0, {10, 0.6f, 20}, {7.5f, 0.3f, 0});
    box("wall", 0, {20, 3, 1}, {0, 1.5f, -3});
    PlayerCharacter* p = MakeMover({0, 0.1f, 0});
    Frames(30);
    ASSERT_TRUE(p->Swimming()->IsSwimming());

    // Swimming is slow and auto-moves give up against an obstacle: the player keeps asking.
    auto swim_to = [&](Vec3 to) {
        // Each round asks again and then lets half a second pass, so one call gives the swimmer
        // ten seconds in all to reach the goal.
        for (int i = 0; i < 20; ++i) {
            p->MoveTo(to);
            Frames(30);
        }
    };
    swim_to({0, 0.1f, -6});  // behind a wall higher than anyone reaches
    EXPECT_LT(p->GetPosition().y, 0.5f);
    // The wall's near face is at -2.5, so staying above -2.6 means that he was stopped there,
    // while y below 0.5 means that he did not get up it.
    EXPECT_GT(p->GetPosition().z, -2.6f);
    EXPECT_TRUE(p->Swimming()->IsSwimming());

    swim_to({6, 0.6f, -1});
    // The bank's edge is at x = 2.5. Beyond 3 he stands clearly on it, and a height near 0.6
    // matches its top.
    EXPECT_GT(p->GetPosition().x, 3.0f);
    EXPECT_NEAR(p->GetPosition().y, 0.6f, 0.1f);
    EXPECT_FALSE(p->Swimming()->IsSwimming());
}

TEST_F(LocomotionTest, LadderIsClimbedToTheTopAndRelocksForHalfASecond) {
    Ladder* ladder = MakeLadder({0, 0, 0});
    PlayerCharacter* p = MakeMover({0, 0, 1});
    PlayerCharacterClimb* climb = p->Climbing();
    // ClimbLadder attaches the player at once: the position read below is already on the ladder,
    // without a frame in between.
    ladder->ClimbLadder(p);
    ASSERT_TRUE(climb->IsClimbing());
    EXPECT_FALSE(p->IsMovementEnabled());
    Vec3 pos = p->GetTransform().Position();
    EXPECT_NEAR(pos.z, climb->climb_offset, 1e-4f) << "on the side he came from";
    EXPECT_NEAR(pos.x, 0, 1e-4f);

    // Tap the floor 3 above: the climb target is 1 higher than the tap.
    climb->OnClickFloor(pos + Vec3(0, 3, 0));
    EXPECT_TRUE(climb->IsAutoMove());
    EXPECT_NEAR(climb->GetAutoMoveHeight(), pos.y + 4, 1e-4f);

    // Drives the climb directly with the input held upward, for at most 240 steps or four seconds.
    // The loop ends as soon as the climber lets go at the top.
    for (int i = 0; i < 240 && climb->IsClimbing(); ++i) climb->Step(1.0f / 60, {0, 1}, false);
    EXPECT_FALSE(climb->IsClimbing()) << "left at the top";
    EXPECT_TRUE(p->IsMovementEnabled());
    EXPECT_GT(p->GetTransform().Position().y, 3);

    // A ladder left a moment ago is not climbed again.
    p->GetTransform().SetPosition({0, 0, 1});
    // No climb step has run since he left the ladder, so the relock has not counted down at all.
    ladder->ClimbLadder(p);
    EXPECT_FALSE(climb->IsClimbing());
    // A single step of 0.6 s outlasts the half second of relock.
    climb->Step(0.6f, {0, 0}, false);
    ladder->ClimbLadder(p);
    EXPECT_TRUE(climb->IsClimbing());
}

TEST_F(LocomotionTest, LadderWithItsFrontBlockedIsClimbedFromTheBack) {
    Ladder* ladder = MakeLadder({0, 0, 0}, true);
    // He stands at z = 1, beyond the wall at 0.5 to 0.7. Coming from the front would normally put
    // him on the +z side, but the blocked front sends him to -climb_offset.
    PlayerCharacter* p = MakeMover({0, 0, 1});
    EXPECT_TRUE(ladder->IsFrontBlocked());
    EXPECT_FALSE(ladder->IsBackBlocked());
    ladder->ClimbLadder(p);
    ASSERT_TRUE(p->IsClimbing());
    EXPECT_NEAR(p->GetTransform().Position().z, -p->Climbing()->climb_offset, 1e-4f);
    // Climbing down onto the ground ends it.
    for (int i = 0; i < 60 && p->IsClimbing(); ++i) p->Climbing()->Step(1.0f / 60, {0, -1}, false);
    EXPECT_FALSE(p->IsClimbing());
}

TEST_F(LocomotionTest, AnimationFollowsTheStatesAndAnEmptyNameReachesNothing) {
    engine::Animator* animator = nullptr;
    PlayerCharacterAnim* anim = nullptr;
    // The callback adds the child model and the animation component while MakePlayer runs, which
    // also fills the two captured pointers used below.
    PlayerCharacter* p = MakePlayer(0, {0, 0, 0}, [&](engine::Object* o) {
        animator = engine::Object::Create("Model", &o->GetTransform())->AddComponent<engine::Animator>();
        anim = o->AddComponent<PlayerCharacterAnim>();
    });
    Frames(2);
    // Only the name of the move flag is blanked. MoveX and MoveZ have names of their own and must
    // still follow the walk.
    anim->move_anim = "";
    p->controls_move = Vec3(0, 0, 1);
    p->MoveTo({0, 0, 20});
    // After half a second the goal 20 units away is still far off, so he is certainly in mid-walk.
    Frames(30);
    ASSERT_TRUE(p->IsMoving());
    EXPECT_FALSE(animator->GetBool("Move")) << "an empty name never reaches the state machine";
    EXPECT_GT(animator->GetFloat("MoveZ"), 0.5f) << "walking forward";
    EXPECT_NEAR(animator->GetFloat("MoveX"), 0, 0.2f);

    engine::Object* water = engine::Object::Create("water");
    water->layer = 4;
    // The sheet is large enough to lie under him wherever the walk has taken him by now.
    water->AddComponent<engine::BoxCollider>()->SetSize({400, 0.2f, 400});
    water->GetTransform().SetPosition({0, -0.05f, 0});
    Frames(3);
    EXPECT_TRUE(animator->GetBool("Swim"));
    EXPECT_EQ(animator->Controller().Locomotion(), "swim");
    EXPECT_EQ(PlayerCharacterAnim::DigAnim(p), "Dig");
    anim->use_anim = "";
    // The lookup starts from the character and returns the blank name as it stands, with no
    // default put in its place.
    EXPECT_EQ(PlayerCharacterAnim::UseAnim(p), "");
}

}  // namespace
