/*
 * Drives a player character through clicks, stick input and direct calls, and checks how walking,
 * using objects, busy locks, fishing and sleeping affect one another. Most tests create a player
 * and the objects around it, let a frame pass, give one command and then step frames until its
 * effect must have shown. Some write fields such as move directly, or call a single update method,
 * to test one stage without the rest of the frame. Callbacks count what really happened, so an
 * action that runs twice or not at all shows up in the number.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Object.h"
#include "kestrow/controls/JoystickMobile.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/ItemProvider.h"
#include "tests/kestrow/player/PlayerFixture.h"

using namespace Kestrow;
using engine::Vec3;
using kestrow_test::PlayerTest;

namespace {

// Builds a target with a box collider and a use range of 1. It runs no frame itself, so the tests
// step one before they interact with the result.
Selectable* MakeSelectable(const char* name, SelectableType type, Vec3 pos, Vec3 box = {1, 1, 1}) {
    engine::Object* o = engine::Object::Create(name);
    o->GetTransform().SetPosition(pos);
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->SetSize(box);
    auto* s = o->AddComponent<Selectable>();
    s->type = type;
    s->use_range = 1;
    return s;
}

// Distance on the ground plane, so that a difference in height does not count as distance left to
// walk.
float PlayerCharacterTestFlat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }

}  // namespace

TEST_F(PlayerTest, FirstPlayerIsTheLowestIdAndNearestIsStrictlyInRange) {
    PlayerCharacter* one = MakePlayer(1, {0, 0, 0});
    // Made second but with the lower id, so GetFirst cannot simply return the player created
    // first.
    PlayerCharacter* zero = MakePlayer(0, {5, 0, 0});
    EXPECT_EQ(PlayerCharacter::GetFirst(), zero);
    EXPECT_EQ(PlayerCharacter::Get(1), one);
    EXPECT_EQ(PlayerCharacter::Get(2), nullptr);
    EXPECT_EQ(PlayerCharacter::GetAll().size(), 2u);
    // Player 0 at x = 5 is exactly 2 from the point and player 1 is 3 away. The range excludes its
    // own limit, so nobody is found until it grows to 2.01.
    EXPECT_EQ(PlayerCharacter::GetNearest({3, 0, 0}, 2), nullptr);  // exactly 2 away
    EXPECT_EQ(PlayerCharacter::GetNearest({3, 0, 0}, 2.01f), zero);
    engine::Object::Destroy(zero->GetObject());
    // The destroyed player leaves the list only once a frame has passed.
    Frame();
    EXPECT_EQ(PlayerCharacter::GetAll().size(), 1u);
    EXPECT_EQ(PlayerCharacter::Get(0), nullptr);
}

TEST_F(PlayerTest, NegativePlayerIdIsReportedAndTheCharacterWorksOn) {
    MakePlayer(-1);
    Frame();
    // A negative id is only logged; the character is created and its frame runs all the same.
    EXPECT_TRUE(engine::Log::Contains("Player ID should be 0 or more"));
}

TEST_F(PlayerTest, AutoMoveSlowsOverTheLastStretchAndStopsWithinTwiceTheThreshold) {
    PlayerCharacter* p = MakePlayer();
    Frames(5);
    EXPECT_TRUE(p->IsGrounded());
    Vec3 dest{0, 0, 3};
    p->MoveTo(dest);
    float fastest_near_end = 0, fastest = 0;
    int frames = 0;
    // The limit of 300 frames, or five seconds, keeps the test from hanging if the player never
    // arrives.
    while (p->IsAutoMove() && frames++ < 300) {
        Frame();
        float left = PlayerCharacterTestFlat(dest, p->GetPosition());
        float speed = glm::length(Vec3(p->GetMove().x, 0, p->GetMove().z));
        fastest = std::max(fastest, speed);
        // The slowdown begins at 0.4 units, so measuring below 0.25 looks only at frames well
        // inside that stretch.
        if (left < 0.25f) fastest_near_end = std::max(fastest_near_end, speed);
    }
    EXPECT_FALSE(p->IsAutoMove());
    EXPECT_GT(fastest, 3.5f);
    EXPECT_LT(fastest_near_end, fastest * 0.97f);
    float left = glm::distance(dest, p->GetInteractCenter());
    EXPECT_LT(left, 0.3f);
    EXPECT_GT(left, 0.05f);  // it stops on arrival, not on the spot

    // The wanted speed: full until 0.4 units remain, then ten times the distance left.
    p->MoveTo(p->GetPosition() + Vec3(0, 0, 0.25f));
    p->auto_move_timer = 0.1f;
    // A quarter of a unit remains, so the wanted speed is 10 × 0.25 = 2.5. With 3 units left, as
    // below, it is held at the full 4.
    EXPECT_NEAR(glm::length(p->FindMovementDirection(0.02f)), 2.5f, 0.05f);
    p->MoveTo(p->GetPosition() + Vec3(0, 0, 3));
    p->auto_move_timer = 0.1f;
    EXPECT_NEAR(glm::length(p->FindMovementDirection(0.02f)), 4.0f, 0.01f);
}

TEST_F(PlayerTest, InteractionPointDependsOnTheSelectableType) {
    PlayerCharacter* p = MakePlayer();
    Frame();
    struct Case {
        SelectableType type;
        Vec3 expected;
    } cases[] = {
        {SelectableType::Interact, {0, 0.5f, 6}},         // its position
        {SelectableType::InteractBound, {0, 0, 5}},       // its bounds' nearest point
        {SelectableType::InteractSurface, {0.3f, 0, 6}},  // where it was clicked
    };
    for (auto& c : cases) {
        // The box is 2 wide and deep around z = 6, so its near face is at z = 5. That is why the
        // bounds case expects (0, 0, 5), while the first case expects the centre.
        Selectable* s = MakeSelectable("target", c.type, {0, 0.5f, 6}, {2, 1, 2});
        Frame();
        p->InteractMove(s, {0.3f, 0, 6});
        EXPECT_TRUE(p->IsAutoMove());
        EXPECT_EQ(p->GetAutoSelectTarget(), s);
        EXPECT_NEAR(glm::distance(p->GetAutoMoveTarget(), c.expected), 0, 0.06f) << static_cast<int>(c.type);
        // Clears the move and the target, so that the next case starts without the old object
        // standing in the same place.
        p->StopMove();
        engine::Object::Destroy(s->GetObject());
        Frame();
    }
}

TEST_F(PlayerTest, MovingInteractTargetIsFollowedOnlyPastOneUnit) {
    PlayerCharacter* p = MakePlayer();
    // Twelve units away, so the walk cannot end during the few frames in which the target is
    // moved.
    Selectable* s = MakeSelectable("deer", SelectableType::Interact, {0, 0, 12});
    Selectable* rock = MakeSelectable("rock", SelectableType::InteractBound, {10, 0, 0});
    Frame();
    p->InteractMove(s, s->GetPosition());
    s->GetTransform().SetPosition({0.5f, 0, 12});
    Frame();
    EXPECT_NEAR(p->GetAutoMoveTarget().x, 0, 1e-4);  // half a unit: not followed yet
    // Now 3 units from the stored goal, which is past the limit of one, so the goal jumps to the
    // new position.
    s->GetTransform().SetPosition({3, 0, 12});
    Frame();
    EXPECT_NEAR(p->GetAutoMoveTarget().x, 3, 1e-4);
    p->InteractMove(rock, rock->GetPosition());
    Vec3 fixed = p->GetAutoMoveTarget();
    // The rock moves six units, far beyond the limit, so only its type can be the reason why the
    // goal stays fixed.
    rock->GetTransform().SetPosition({10, 0, 6});
    Frame();
    EXPECT_EQ(p->GetAutoMoveTarget(), fixed);  // other types are not followed
}

TEST_F(PlayerTest, ArrivalUsesTheSelectableOnceInRange) {
    PlayerCharacter* p = MakePlayer();
    Selectable* s = MakeSelectable("bush", SelectableType::Interact, {0, 0, 4});
    int used = 0;
    s->onUse.Add([&](PlayerCharacter* by) {
        EXPECT_EQ(by, p);
        used++;
    });
    Frame();
    p->OnClickObject(s, s->GetPosition());
    // More than three seconds for a walk of less than 4 units. The spare frames after arrival
    // would reveal a second use.
    Frames(200);
    EXPECT_EQ(used, 1);
    EXPECT_FALSE(p->IsAutoMove());
    EXPECT_LE(glm::distance(p->GetPosition(), s->GetPosition()), s->GetUseRange(p) + 0.05f);
}

TEST_F(PlayerTest, InteractOnlyNeverWalks) {
    PlayerCharacter* p = MakePlayer();
    p->interact_type = PlayerInteractBehavior::InteractOnly;
    Selectable* far = MakeSelectable("far", SelectableType::Interact, {0, 0, 6});
    Selectable* near = MakeSelectable("near", SelectableType::Interact, {0, 0, 0.8f});
    int used = 0;
    near->onUse.Add([&](PlayerCharacter*) { used++; });
    // Adds 100 so that a wrong use of the far object would stand out from the single expected use
    // of the near one.
    far->onUse.Add([&](PlayerCharacter*) { used += 100; });
    Frame();
    p->OnClickFloor({0, 0, 5});
    EXPECT_FALSE(p->IsAutoMove());
    p->OnClickObject(far, far->GetPosition());
    EXPECT_FALSE(p->IsAutoMove());
    // At 0.8 the object is within its use range of 1, so it is used straight from the click,
    // before any frame runs.
    p->OnClickObject(near, near->GetPosition());
    EXPECT_EQ(used, 1);
    Frames(30);
    EXPECT_LT(glm::length(p->GetPosition()), 0.05f);
}

TEST_F(PlayerTest, TapsDuringAScriptOrPlayerPauseQueueNothingCancelNothingUseNothing) {
    TheGame* game = engine::Object::Create("Game")->AddComponent<TheGame>();
    PlayerCharacter* p = MakePlayer();
    // Within reach from the start, so nothing but the pause can keep the tap from using it.
    Selectable* bush = MakeSelectable("bush", SelectableType::Interact, {0, 0, 0.8f});
    int used = 0;
    bush->onUse.Add([&](PlayerCharacter*) { used++; });
    Frame();
    // Holds pointers to the methods of TheGame, so the same checks run for both kinds of pause.
    struct Pause {
        const char* name;
        void (TheGame::*pause)();
        void (TheGame::*resume)();
    };
    for (Pause c : {Pause{"script", &TheGame::PauseScripts, &TheGame::UnpauseScripts},
                    Pause{"escape", &TheGame::Pause, &TheGame::Unpause}}) {
        SCOPED_TRACE(c.name);
        int done = 0;
        p->TriggerProgressBusy(0.5f, [&] { done++; });
        (game->*c.pause)();
        p->OnClickFloor({0, 0, 5});
        p->OnClickObject(bush, bush->GetPosition());
        p->OnMouseHold({0, 0, 5});
        EXPECT_FALSE(p->IsAutoMove());
        EXPECT_TRUE(p->IsBusy());
        EXPECT_EQ(used, 0);
        (game->*c.resume)();
        // The lock lasts half a second, or 30 frames, so 40 see it through. Had a tap cancelled
        // it, done would stay 0; had one been queued, the player would have walked off.
        Frames(40);
        EXPECT_EQ(done, 1);  // the busy action ran to its end
        EXPECT_LT(glm::length(p->GetPosition()), 0.05f);
    }
}

TEST_F(PlayerTest, ClickOnTheFloorWalksThereAndDropsTheSelectedSlotOnArrival) {
    PlayerCharacter* p = MakePlayer();
    Frame();
    InventoryData* inv = p->InventoryData();
    inv->AddItem("stone", 3, 0, "s1");
    auto* selected = engine::Object::Create("slot")->AddComponent<ItemSlot>();
    selected->SetSlot(inv->type, inv->uid, 0);
    p->SetSelectedSlot(selected);
    p->OnClickFloor({2, 0, 0});
    // The click only notes slot 0 and its inventory for the drop. The stones stay in the inventory
    // until the walk is over.
    EXPECT_EQ(p->auto_move_drop, 0);
    EXPECT_EQ(p->GetAutoDropInventory(), inv);
    Frames(120);
    EXPECT_FALSE(inv->HasItemIn(0));
    // The whole stack of three ends up as one item on the ground near the player.
    Item* dropped = Item::GetNearest(p->GetPosition(), 1);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->quantity, 3);
}

TEST_F(PlayerTest, CancellableBusyShowsAnIndicatorAndTheStickCancelsItWithoutTheCallback) {
    PlayerCharacter* p = MakePlayer();
    p->action_ui = true;
    engine::Object* stick_obj = engine::Object::Create("Stick");
    auto* stick = stick_obj->AddComponent<JoystickMobile>();
    Frame();

    int done = 0;
    // Each callback in this test adds a different power of ten, so the total tells which of them
    // ran.
    p->TriggerProgressBusy(0.1f, [&] { done++; });
    EXPECT_TRUE(p->IsBusy());
    EXPECT_EQ(p->action_progress.get(), nullptr);  // 0.1 s is too short for an indicator
    Frames(12);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(p->IsBusy());

    p->TriggerProgressBusy(1.0f, [&] { done += 10; });
    ASSERT_NE(p->action_progress.get(), nullptr);
    EXPECT_EQ(p->action_progress->GetTransform().Parent(), &p->GetTransform());
    p->TriggerBusy(0.2f, [&] { done += 100; });  // ignored while busy
    stick->joystick_active = true;
    stick->joystick_dir = {0, 1};
    // Reads the stick at once, without a frame, so the cancellation can only come from this call.
    p->UpdateControls();
    EXPECT_FALSE(p->IsBusy());
    stick->joystick_active = false;
    // One and a half seconds outlast the cancelled action of one second, so a callback still
    // waiting would have run by now.
    Frames(90);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(p->action_progress.get(), nullptr);

    // A plain busy lock cannot be cancelled.
    p->TriggerBusy(0.5f, [&] { done += 1000; });
    // The lock was started with TriggerBusy, so the request changes nothing and the callback still
    // runs after its half second.
    p->CancelBusy();
    EXPECT_TRUE(p->IsBusy());
    Frames(40);
    EXPECT_EQ(done, 1001);
}

TEST_F(PlayerTest, FishingLandsAfterTheLockAndFiftyStepsAndMovingCancelsIt) {
    PlayerCharacter* p = MakePlayer();
    engine::Object* spot = engine::Object::Create("Spot");
    spot->GetTransform().SetPosition({0, 0, 2});
    auto* provider = spot->AddComponent<ItemProvider>();
    provider->items = {Data("stone")};
    provider->nb_item = 2;
    // Keeps the provider from refilling during the test, so that its count can only change through
    // a catch.
    provider->item_spawn_time = 1e9f;
    const float step = 0.02f;  // one routine step per frame
    Frames(2, step);

    p->FishItem(provider, 1, 1.0f);
    EXPECT_TRUE(p->IsFishing());
    EXPECT_TRUE(p->IsBusy());
    // The lock takes about 20 frames and the second of fishing another 50, so the catch is due
    // near frame 70. At 68 nothing has landed yet; four frames later it has.
    Frames(20 + 48, step);
    EXPECT_EQ(p->InventoryData()->CountItem("stone"), 0);
    EXPECT_TRUE(p->IsFishing());
    Frames(4, step);
    EXPECT_EQ(p->InventoryData()->CountItem("stone"), 1);
    EXPECT_FALSE(p->IsFishing());
    EXPECT_EQ(provider->GetNbItem(), 1);

    p->FishItem(provider, 1, 1.0f);
    // Waits until the lock is over and the fishing steps are under way, so the movement interrupts
    // the waiting itself.
    Frames(40, step);
    p->move = Vec3(4, 0, 0);  // the player walks off
    // That makes 100 frames in all, well past the 70 a catch needs, so the unchanged counts show
    // that it was called off and not just late.
    Frames(60, step);
    EXPECT_FALSE(p->IsFishing());
    EXPECT_EQ(p->InventoryData()->CountItem("stone"), 1);
    EXPECT_EQ(provider->GetNbItem(), 1);
}

TEST_F(PlayerTest, SleepIsRefusedWhileRidingAndEndsWhenMoving) {
    TheGame* game = engine::Object::Create("game")->AddComponent<TheGame>();
    PlayerCharacter* p = MakePlayer();
    Frame();
    p->Riding()->is_riding = true;
    EXPECT_FALSE(p->IsMovementEnabled());
    p->Sleep(nullptr, 4);
    EXPECT_FALSE(p->IsSleeping());
    // Dismounts by hand, as the refusal above has to be lifted before sleeping can be tested.
    p->Riding()->is_riding = false;

    static const int kBed = 0;
    auto* bed = reinterpret_cast<const ActionSleep*>(&kBed);  // only its identity matters here
    p->Sleep(bed, 4);
    EXPECT_TRUE(p->IsSleeping());
    EXPECT_EQ(game->speed_multiplier, 4);
    // A second call while asleep is ignored, so the speed of the first one stays in force.
    p->Sleep(bed, 8);  // already asleep
    EXPECT_EQ(game->speed_multiplier, 4);
    p->move = Vec3(4, 0, 0);
    // Movement is what ends the sleep here, and waking puts the game speed back to 1.
    p->UpdateEndActions();
    EXPECT_FALSE(p->IsSleeping());
    EXPECT_EQ(game->speed_multiplier, 1);
}

TEST_F(PlayerTest, StickInputEndsAnAutoMoveAndFallingKeepsItsSpeed) {
    PlayerCharacter* p = MakePlayer();
    engine::Object* stick_obj = engine::Object::Create("Stick");
    auto* stick = stick_obj->AddComponent<JoystickMobile>();
    Frame();
    p->MoveTo({0, 0, 10});
    stick->joystick_active = true;
    stick->joystick_dir = {1, 0};
    // One reading of the stick is enough to drop the walk toward z = 10 and take over with a
    // direction along x.
    p->UpdateControls();
    EXPECT_FALSE(p->IsAutoMove());
    EXPECT_GT(p->controls_move.x, 0.9f);

    // Off the edge of the world: the fall vector reaches the fall speed and stays there.
    p->SetFallVect(Vec3(0, -20, 0));
    // Set by hand with no frame before the query, so that no ground check can put it back.
    p->is_grounded = false;
    Vec3 dir = p->FindMovementDirection(0.02f);
    EXPECT_NEAR(dir.y, -20, 1e-4);
}
