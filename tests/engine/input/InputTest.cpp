/*
 * Feeds made-up device events into the static Input service and reads them back as the game would.
 * An injected event can be read at once; EndFrame then closes the frame, dropping edges, deltas
 * and wheel steps while held keys and positions stay. Keys, mouse, touch and gamepad partly share
 * outputs, such as the pointer and the move axes, so the tests also check how they combine.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // Follows Reset so that the test's first frame starts without edges or deltas left from
        // before.
        Input::EndFrame();
    }
    void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, KeyEdgesLastOneFrameAndHeldStaysUntilRelease) {
    Input::InjectKey(Key::Space, true);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
    Input::EndFrame();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    Input::InjectKey(Key::Space, true);  // repeat: no new edge
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    Input::InjectKey(Key::Space, false);
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Input::EndFrame();
    EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, PressAndReleaseInsideOneFrameStillCountsAsDown) {
    Input::InjectKey(Key::E, true);
    // Edges are recorded apart from the held state, so a tap shorter than a frame is not lost:
    // both edges are set although the key is already up.
    Input::InjectKey(Key::E, false);
    EXPECT_TRUE(Input::GetKeyDown(Key::E));
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
    EXPECT_FALSE(Input::GetKey(Key::E));
    Input::InjectMouseButton(1, true);
    Input::InjectMouseButton(1, false);
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

TEST_F(InputTest, KeysByNameMatchTheirCodes) {
    // The names mix upper and lower case on purpose, as the lookup ignores it, and "return" and
    // "enter" lead to the same key.
    struct Case {
        const char* name;
        Key key;
    } cases[] = {{"space", Key::Space},
                 {"1", Key::Alpha1},
                 {"0", Key::Alpha0},
                 {"left shift", Key::LeftShift},
                 {"Left Ctrl", Key::LeftControl},
                 {"return", Key::Return},
                 {"enter", Key::Return},
                 {"backspace", Key::Backspace},
                 {"escape", Key::Escape},
                 {"up", Key::UpArrow},
                 {"w", Key::W},
                 {"Q", Key::Q},
                 {"right shift", Key::RightShift},
                 {"f5", Key::F5}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeyFromName(c.name), c.key) << c.name;
        Input::InjectKey(c.key, true);
        EXPECT_TRUE(Input::GetKeyDown(c.name)) << c.name;
        Input::InjectKey(c.key, false);
    }
    EXPECT_EQ(KeyFromName("no such key"), Key::None);
    EXPECT_FALSE(Input::GetKey("no such key"));
    // KeyName must produce a name that KeyFromName can read back.
    EXPECT_EQ(KeyFromName(KeyName(Key::LeftShift)), Key::LeftShift);
}

TEST_F(InputTest, PointerMovesAccumulateDeltaAndAxes) {
    Input::InjectMouseMove({100, 50});
    // Drops the delta of the first move, so that (100, 50) is just the starting point.
    Input::EndFrame();
    Input::InjectMouseMove({110, 40});
    // Moves within a frame add up: 10 + 20 = 30 across and -10 + 5 = -5 down, the same as the way
    // from start to end.
    Input::InjectMouseMove({130, 45});
    EXPECT_EQ(Input::MousePosition(), Vec2(130, 45));
    EXPECT_EQ(Input::MouseDelta(), Vec2(30, -5));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 30 * Input::kPointerAxisScale);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -5 * Input::kPointerAxisScale);
    EXPECT_EQ(Input::GetAxis("Nope"), 0);
    Input::InjectWheel(1);
    Input::InjectWheel(2);
    EXPECT_EQ(Input::MouseWheel(), 3);
    Input::EndFrame();
    EXPECT_EQ(Input::MouseDelta(), Vec2(0, 0));
    EXPECT_EQ(Input::MouseWheel(), 0);
    // Relative motion while the cursor is locked moves the axes, not the position.
    Input::SetCursorLocked(true);
    // The delta was cleared by EndFrame, so the axis shows this motion alone.
    Input::InjectMouseMotion({4, 2});
    EXPECT_EQ(Input::MousePosition(), Vec2(130, 45));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 4 * Input::kPointerAxisScale);
}

TEST_F(InputTest, ArrowsAndWasdFeedTheMoveAxes) {
    Input::InjectKey(Key::W, true);
    Input::InjectKey(Key::LeftArrow, true);
    EXPECT_EQ(Input::GetAxis("Vertical"), 1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1);
    // D is held against the left arrow, so -1 and +1 cancel out across the two key sets.
    Input::InjectKey(Key::D, true);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0);
}

TEST_F(InputTest, FirstTouchActsAsPointerAndLeftButtonButASecondDoesNot) {
    Input::InjectTouchDown(7, {200, 300});
    EXPECT_EQ(Input::TouchCount(), 1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(200, 300));
    // Ends the frame of the first press, so the rest is tested with the button held.
    Input::EndFrame();
    Input::InjectTouchDown(8, {500, 100});
    EXPECT_EQ(Input::TouchCount(), 2);
    // GetTouch takes an index in order of landing, while the Inject calls take the finger's id:
    // finger 8 is touch 1.
    EXPECT_EQ(Input::GetTouch(1).position, Vec2(500, 100));
    EXPECT_EQ(Input::MousePosition(), Vec2(200, 300)) << "the second finger does not move the pointer";
    Input::InjectTouchMove(7, {210, 305});
    EXPECT_EQ(Input::MousePosition(), Vec2(210, 305));
    // From (200, 300) to (210, 305). The delta belongs to the touch and is counted from the start
    // of the frame.
    EXPECT_EQ(Input::GetTouch(0).delta, Vec2(10, 5));
    Input::InjectTouchUp(8);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "lifting the second finger keeps the press";
    Input::InjectTouchUp(7);
    // The button goes up with the finger that pressed it, number 7, and not with the first finger
    // lifted.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::TouchCount(), 0);
    // An index beyond the last touch gives an empty touch with id 0.
    EXPECT_EQ(Input::GetTouch(3).id, 0);
    Input::InjectTouchUp(42);  // unknown finger: nothing happens
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, GamepadButtonsAndSticksAreInjectable) {
    EXPECT_FALSE(Input::GamepadConnected());
    Input::InjectPadConnected(true);
    Input::InjectPadButton(PadButton::A, true);
    Input::InjectPadAxis(PadAxis::LeftX, 2.0f);
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::A));
    // The argument false selects the left stick, whose injected 2.0 is cut to 1.
    EXPECT_EQ(Input::PadStick(false), Vec2(1, 0)) << "clamped to the unit range";
    // The stick feeds the same Horizontal axis as the keys.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    // No button release or stick return is injected, so disconnecting must clear both itself;
    // otherwise A would stay held.
    Input::InjectPadConnected(false);
    EXPECT_FALSE(Input::GetPadButton(PadButton::A));
    EXPECT_EQ(Input::PadStick(false), Vec2(0, 0));
}

}  // namespace
