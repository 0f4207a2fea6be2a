/*
 * Drives the on-screen stick with injected touches and mouse input and checks where it is grabbed,
 * when it becomes active and which direction it reports. A test injects input and then runs
 * frames, and the stick is read only after that. A press sets the centre, dragging past the dead
 * zone activates it, and release clears it. SetUp builds a pointer object and one stick in a
 * freshly reset world, so the tests share no state.
 */
#include "ControlsFixture.h"
#include "engine/ui/UiAlphaGroup.h"
#include "kestrow/controls/JoystickMobile.h"
#include "kestrow/controls/PlayerControlsMouse.h"

using namespace engine;
using Kestrow::JoystickMobile;
using Kestrow::PlayerControlsMouse;

namespace {
// The raw pointers belong to the world, and the base fixture's reset discards what they point to
// after each test.
class JoystickTest : public kestrow_test::ControlsFixture {
protected:
    JoystickMobile* stick = nullptr;
    UiAlphaGroup* group = nullptr;
    void SetUp() override {
        // Must come first: it resets the world, which would discard objects made earlier, and it
        // turns mobile mode on, without which the new stick would switch itself off.
        ControlsFixture::SetUp();
        Object::Create("Pointer")->AddComponent<PlayerControlsMouse>();
        Object* o = Object::Create("Joystick");
        group = o->AddComponent<UiAlphaGroup>();
        stick = o->AddComponent<JoystickMobile>();
    }
    // Screen height 720: full deflection at 0.08 x 720 = 57.6 pixels, dead zone 14.4.
    static constexpr float kFull = 0.08f * 720;
};
}  // namespace

TEST_F(JoystickTest, APressGrabsTheStickUnderTheFingerAndDraggingDeflectsIt) {
    EXPECT_EQ(group->alpha, 0);
    EXPECT_EQ(JoystickMobile::Get(), stick);
    EXPECT_EQ(JoystickMobile::Get(0), stick);
    EXPECT_EQ(JoystickMobile::Get(3), nullptr);
    Input::InjectTouchDown(0, {300, 200});
    Frame();
    EXPECT_TRUE(stick->joystick_down);
    EXPECT_EQ(stick->GetPosition(), Vec2(300, 200));
    EXPECT_FALSE(stick->IsActive());
    // Inside the dead zone: still inactive, no direction.
    Input::InjectTouchMove(0, {310, 200});
    Frame();
    EXPECT_FALSE(stick->IsActive());
    EXPECT_EQ(stick->GetDir(), Vec2(0));
    // Half of 57.6 is 28.8 pixels, which gives 0.5: the direction is the plain offset divided by
    // full deflection, not measured from the edge of the dead zone.
    Input::InjectTouchMove(0, {300 + kFull / 2, 200});
    Frame();
    EXPECT_TRUE(stick->IsActive());
    EXPECT_NEAR(stick->GetDir().x, 0.5f, 1e-4f);
    // Far past full deflection: length 1.
    Input::InjectTouchMove(0, {300, 200 + 5 * kFull});
    Frame();
    EXPECT_NEAR(stick->GetDir().y, 1, 1e-5f);
    // Back into the dead zone: the press stays active but points nowhere.
    Input::InjectTouchMove(0, {302, 200});
    Frame();
    EXPECT_TRUE(stick->IsActive());
    EXPECT_EQ(stick->GetDir(), Vec2(0));
    Input::InjectTouchUp(0);
    Frame();
    EXPECT_FALSE(stick->IsActive());
    EXPECT_FALSE(stick->joystick_down);
}

TEST_F(JoystickTest, AFixedStickGrabsOnlyWithinItsRange) {
    stick->fixed_position = true;
    stick->joystick_pos = {200, 200};
    // 0.11 x 720 = 79.2 pixels from the centre misses the stick, while the later press at 20
    // pixels grabs it.
    Input::InjectTouchDown(0, {200 + 0.11f * 720, 200});
    Frame();
    EXPECT_FALSE(stick->joystick_down);
    EXPECT_EQ(stick->GetPosition(), Vec2(200, 200));
    Input::InjectTouchMove(0, {200, 300});
    Frame();
    EXPECT_FALSE(stick->IsActive());
    // The finger is lifted for a frame so that the next touch counts as a new press.
    Input::InjectTouchUp(0);
    Frame();
    Input::InjectTouchDown(0, {220, 200});
    Frame();
    EXPECT_TRUE(stick->joystick_down);
    EXPECT_TRUE(stick->IsVisible());  // fixed sticks always show
}

TEST_F(JoystickTest, ASecondFingerDropsTheStickAndFreezesItsDirection) {
    Input::InjectTouchDown(0, {300, 200});
    Frame();
    Input::InjectTouchMove(0, {300 + kFull, 200});
    // Half a second of frames, enough for the stick to fade in past 0.9.
    Frame(30);
    EXPECT_TRUE(stick->IsActive());
    EXPECT_GT(group->alpha, 0.9f);
    Input::InjectTouchDown(1, {800, 400});
    Frame();
    EXPECT_FALSE(stick->IsActive());
    // The first finger moves from right to up, yet the direction stays (1, 0), the value it had
    // when the second finger landed.
    Input::InjectTouchMove(0, {300, 200 + kFull});
    Frame(2);
    EXPECT_FALSE(stick->IsActive());
    EXPECT_NEAR(stick->GetDir().x, 1, 1e-5f);
    EXPECT_NEAR(stick->GetDir().y, 0, 1e-5f);
    // Both fingers up: everything clears.
    Input::InjectTouchUp(1);
    Input::InjectTouchUp(0);
    Frame();
    EXPECT_EQ(stick->GetDir(), Vec2(0));
}

TEST_F(JoystickTest, ThePressMustLandInTheWorld) {
    Input::InjectMouseMove({-50, 100});  // outside the view
    Input::InjectMouseButton(0, true);
    Frame();
    EXPECT_FALSE(stick->joystick_down);
    Input::InjectMouseButton(0, false);
    Frame();
    Input::InjectMouseMove({300, 200});
    Input::InjectMouseButton(0, true);
    Frame();
    Input::InjectMouseMove({300 + kFull, 200});
    Frame(20);
    EXPECT_GT(group->alpha, 0.9f);
    EXPECT_TRUE(stick->IsActive());
}

// Outside mobile mode the stick switches itself off.
TEST_F(JoystickTest, DesktopModeDisablesTheStick) {
    // Set before the second stick is created, since the mode is checked as the component is added.
    // The disabled stick still replaces the first one in Get().
    Kestrow::TheGame::SetMobileForTests(false);
    auto* desk = Object::Create("Joystick2")->AddComponent<JoystickMobile>();
    EXPECT_FALSE(desk->Enabled());
    EXPECT_EQ(JoystickMobile::Get(), desk);
}
