/*
 * Drives the scene pointer with injected mouse and touch input and checks which events it raises,
 * in what order, and what state it reports. The fixture builds a camera, a floor, one selectable
 * and the pointer, then subscribes to the pointer's events so that they end up in a shared log. A
 * test injects input, steps frames so the pointer can read it, and compares the log with the
 * expected sequence. Timings are counted in frames of a sixtieth of a second, so frame counts
 * decide which thresholds a press crosses.
 */
#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/world/Selectable.h"

using namespace engine;
using Kestrow::PlayerControlsMouse;
using Kestrow::Selectable;
using Kestrow::SelectableType;
using Kestrow::TheCamera;

namespace {

// A camera 10 up and 10 back looking at the origin, a floor on layer 9 and a bush at the
// centre of the screen. Every pointer event is logged as "name" or "name:object".
class PointerTest : public kestrow_test::ControlsFixture {
protected:
    // Half of a 1280 by 720 screen. The ray through it runs from (0, 10, -10) to the origin and
    // enters the bush at about (0, 0.5, -0.5), before it reaches the floor.
    static constexpr Vec2 kCentre{640, 360};
    PlayerControlsMouse* mouse = nullptr;
    TheCamera* cam = nullptr;
    Selectable* bush = nullptr;
    std::vector<std::string> log;
    // The hold duration read at each "hold" event, so the first entry shows when holding began.
    std::vector<float> hold_times;
    // The point passed with the latest watched event, whichever it was; object clicks do not
    // update it.
    Vec3 last_floor{0};

    void SetUp() override {
        ControlsFixture::SetUp();
        Object* c = Object::Create("Main Camera");
        c->GetTransform().SetPositionAndRotation({0, 10, -10}, math::LookRotation(Vec3(0, -1, 1)));
        cam = c->AddComponent<TheCamera>();
        Box("floor", {0, -0.5f, 0}, {60, 1, 60}, 9);
        bush = Bush("bush", {0, 0.5f, 0});
        mouse = Object::Create("Pointer")->AddComponent<PlayerControlsMouse>();
        // The inner handler copies the name pointer and the fixture pointer because it runs long
        // after this helper has returned. The names are string literals, so the pointer stays
        // valid.
        auto watch = [this](Event<Vec3>& e, const char* name) {
            e.Add([this, name](Vec3 p) {
                log.push_back(name);
                last_floor = p;
                // The duration must be read inside the event, since it has moved on by the time
                // the test looks.
                if (std::string(name) == "hold") hold_times.push_back(mouse->GetMouseHoldDuration());
            });
        };
        watch(mouse->onClick, "click");
        watch(mouse->onClickFloor, "floor");
        watch(mouse->onRelease, "release");
        watch(mouse->onLongClick, "long");
        watch(mouse->onHold, "hold");
        watch(mouse->onRightClick, "right");
        // This event also carries the selectable, so its handler has a different signature and
        // cannot go through watch.
        mouse->onClickObject.Add(
            [this](Selectable* s, Vec3) { log.push_back("object:" + s->GetObject()->name); });
        Input::InjectMouseMove(kCentre);
        Frame();
    }
    // A selectable whose collider is a child, as models are built.
    static Selectable* Bush(const char* name, Vec3 pos) {
        // The root has no collider of its own, so a hit on the child has to be traced to the
        // Selectable on its parent. The model's position is given in world space, which is why it
        // equals the root's.
        Object* root = Object::Create(name);
        root->GetTransform().SetPosition(pos);
        Box("model", pos, {1, 1, 1}, 0, &root->GetTransform());
        return root->AddComponent<Selectable>();
    }
    static void Press(int button = 0) { Input::InjectMouseButton(button, true); }
    static void Release(int button = 0) { Input::InjectMouseButton(button, false); }
    int Count(const std::string& name) const { return static_cast<int>(std::ranges::count(log, name)); }
    using Log = std::vector<std::string>;
};

}  // namespace

// Ten frames are about 0.17 s, short of both the long click and the hold. The 40 frames after the
// release would show any event that came late.
TEST_F(PointerTest, ATapIsOneClickOnTheSelectableAndOneRelease) {
    Press();
    Frame(10);
    Release();
    Frame(40);
    EXPECT_EQ(log, (Log{"click", "object:bush", "release"}));
    // The pointing position is the point on the floor, whose top is at height 0, even though the
    // ray meets the bush first.
    EXPECT_NEAR(mouse->GetPointingPos().y, 0, 1e-3f);
    EXPECT_TRUE(mouse->IsInRaycast(bush));
    EXPECT_TRUE(bush->IsHovered());
    EXPECT_EQ(mouse->GetNearestRaycastList(Vec3(0)), bush);
}

TEST_F(PointerTest, AStillHoldLongClicksAtHalfASecondThenHoldsFromPointSeven) {
    Press();
    Frame(60);
    EXPECT_EQ(Count("long"), 1);
    ASSERT_FALSE(hold_times.empty());
    EXPECT_GT(hold_times.front(), 0.7f);
    // Two frames of slack, about 0.033 s, because the threshold is only noticed on a frame
    // boundary.
    EXPECT_LT(hold_times.front(), 0.7f + 2 * kDt);
    EXPECT_EQ(Count("hold"), static_cast<int>(hold_times.size()));
    Release();
    Frame();
    EXPECT_EQ(log.back(), "release");
    EXPECT_FALSE(mouse->is_holding);
}

TEST_F(PointerTest, ADraggedPressNeverLongClicksAndHoldsFromPointTwo) {
    Press();
    Frame();
    // Six pixels is past the slop. The press then lasts 41 frames, about 0.68 s: beyond the long
    // click's half second but short of 0.7, so a hold seen here can only come from the earlier 0.2
    // threshold.
    Input::InjectMouseMove(kCentre + Vec2(6, 0));
    Frame(40);
    EXPECT_EQ(Count("long"), 0);
    ASSERT_FALSE(hold_times.empty());
    EXPECT_GT(hold_times.front(), 0.2f);
    EXPECT_LT(hold_times.front(), 0.2f + 2 * kDt);
    // Moving back inside the slop does not bring the long click back.
    Input::InjectMouseMove(kCentre);
    Frame(40);
    EXPECT_EQ(Count("long"), 0);
}

TEST_F(PointerTest, PressesOnTheInterfaceNeverReachTheWorld) {
    Object* co = Object::Create("Canvas");
    auto* canvas = co->AddComponent<UiCanvas>();
    canvas->mode = UiRenderMode::Overlay;
    // With constant pixel size the 200 unit button covers 200 pixels, 100 to each side of the
    // centre, so the later point 300 pixels to the right is clear of it.
    canvas->scale_mode = UiScaleMode::ConstantPixelSize;
    Object* button = Object::Create("Button", &co->GetTransform());
    button->AddComponent<UiRect>()->size_delta = {200, 200};
    button->AddComponent<UiImage>();
    EXPECT_TRUE(mouse->IsMouseOverUI());
    EXPECT_FALSE(mouse->IsInGameplay());
    Press();
    Frame(60);
    EXPECT_FALSE(mouse->IsMouseHold());
    EXPECT_TRUE(mouse->IsMouseHoldUI());  // the raw button is still seen
    Release();
    Frame();
    Press(1);
    Frame();
    // The streamed log.front() is evaluated only when the expectation fails, and then the log has
    // an entry to show.
    EXPECT_TRUE(log.empty()) << log.front();
    Release(1);
    // Beside the button the world gets the press.
    Input::InjectMouseMove(kCentre + Vec2(300, 0));
    Press();
    Frame();
    EXPECT_EQ(log, (Log{"click", "floor"}));
}

TEST_F(PointerTest, WithABlockingPanelOpenAClickFindsNoSelectableAndIsAFloorClick) {
    SetBlockingPanel(true);
    Press();
    Frame();
    Release();
    Frame();
    EXPECT_EQ(log, (Log{"click", "floor", "release"}));
    // The click still happens, but the list of selectables under the pointer is empty, so it falls
    // through to the floor although the ray crosses the bush.
    EXPECT_TRUE(mouse->GetRaycastList().empty());
    EXPECT_FALSE(bush->IsHovered());
    SetBlockingPanel(false);
    log.clear();
    Press();
    Frame();
    EXPECT_EQ(log, (Log{"click", "object:bush"}));
}

TEST_F(PointerTest, UnclickableAndDestroyedSelectablesAreSkippedForTheNearestOther) {
    // A second bush behind the first on the same ray, farther from the floor point.
    Selectable* far_bush = Bush("bush far", {0, 3.5f, -3.5f});
    // Nearness counts from the floor point at the origin: this bush is 0.5 away and the other
    // about 4.9. The first would win, so it has to be made unselectable for the second to be
    // chosen.
    bush->type = SelectableType::CantSelect;
    Press();
    Frame();
    EXPECT_EQ(log, (Log{"click", "object:bush far"}));
    Release();
    Frame();
    log.clear();
    // Selectable again, so that only its destruction can explain why the next click misses it.
    bush->type = SelectableType::Interact;
    Object::Destroy(bush->GetObject());
    Object::Destroy(far_bush->GetObject());
    // Lets the destruction take effect before the next press.
    Frame();
    Press();
    Frame();
    EXPECT_EQ(log, (Log{"click", "floor"}));
}

TEST_F(PointerTest, WhenTheRayMissesFloorAndGroundPlaneThePreviousFloorPointIsKept) {
    // Screen y grows upward, so this lands nearer the camera, at a negative z. The remembered
    // point then differs from the origin and from a zero vector, and keeping it can be told from
    // resetting it.
    Input::InjectMouseMove(kCentre + Vec2(0, -100));
    Press();
    Frame();
    Release();
    Frame();
    Vec3 before = mouse->GetPointingPos();
    EXPECT_LT(before.z, 0);
    // Looking up at the sky: nothing to hit, not even the plane at height 0.
    cam->GetTransform().SetRotation(math::LookRotation(Vec3(0, 1, 1)));
    log.clear();
    Press();
    Frame();
    EXPECT_EQ(log, (Log{"click", "floor"}));
    // Exact equality, because the old point is kept and not computed again.
    EXPECT_EQ(last_floor, before);
    EXPECT_EQ(mouse->GetPointingPos(), before);
}

TEST_F(PointerTest, AnyRightClickInTheWorldIsRaisedAndTheHoldFlagsFollowTheButtons) {
    Press(1);
    Frame();
    EXPECT_EQ(log, (Log{"right"}));
    EXPECT_TRUE(mouse->IsMouseHoldRight());
    EXPECT_TRUE(mouse->IsUsingMouse());
    EXPECT_TRUE(mouse->HasMouse());
    Release(1);
    // 90 frames are 1.5 s, enough for the recent use of the mouse to expire.
    Frame(90);
    EXPECT_FALSE(mouse->IsMouseHoldRight());
    EXPECT_FALSE(mouse->IsUsingMouse());  // more than a second without use
    EXPECT_TRUE(mouse->HasMouse());       // latched
}

// Pinch and twist appear from the second two-finger frame; twists are capped at 45 degrees.
TEST_F(PointerTest, TwoFingersPinchAndTwistFromTheirSecondFrame) {
    Input::InjectTouchDown(0, {600, 360});
    Input::InjectTouchDown(1, {700, 360});
    Frame();
    EXPECT_TRUE(mouse->IsDoubleTouch());
    EXPECT_EQ(mouse->GetTouchZoom(), 0);
    EXPECT_EQ(mouse->GetTouchRotate(), 0);
    Input::InjectTouchMove(1, {772, 360});
    Frame();
    // The fingers go from 100 to 172 pixels apart, and the change of 72 is divided by the screen
    // height of 720, giving 0.1. Both stay at the same height, so there is no twist.
    EXPECT_NEAR(mouse->GetTouchZoom(), 72.0f / 720.0f, 1e-5f);
    EXPECT_NEAR(mouse->GetTouchRotate(), 0, 1e-4f);
    // A quarter turn counter-clockwise in one frame.
    Input::InjectTouchMove(1, {600, 532});
    Frame();
    // The second finger is now 172 pixels straight above the first, the same distance as before,
    // so there is no pinch. The twist is 90 degrees and is cut to 45.
    EXPECT_NEAR(mouse->GetTouchZoom(), 0, 1e-5f);
    EXPECT_NEAR(mouse->GetTouchRotate(), 45, 1e-4f);
    Input::InjectTouchMove(1, {610, 532});
    Frame();
    // The finger moves about 3.3 degrees clockwise, from 90 to 86.7. A negative result shows that
    // the true angle was remembered; measured from the capped 45 it would be positive.
    EXPECT_LT(mouse->GetTouchRotate(), 0);
    EXPECT_GT(mouse->GetTouchRotate(), -45);
    Frame();
    EXPECT_EQ(mouse->GetTouchRotate(), 0);  // fingers still: nothing this frame
    // Back to one finger, then two again: the first frame only records.
    Input::InjectTouchUp(1);
    // The pointer needs a frame with one finger to forget the old pair. Otherwise the jump to 300
    // pixels apart would read as a pinch.
    Frame();
    Input::InjectTouchDown(1, {900, 360});
    Frame();
    EXPECT_EQ(mouse->GetTouchZoom(), 0);
}
