#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Key.h"

namespace engine {

// Game controller buttons and axes, in the common layout.
enum class PadButton : int {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

// One finger on the screen.
struct Touch {
    int id = 0;
    Vec2 position{0, 0};  // pixels, origin bottom-left
    Vec2 delta{0, 0};     // since the last frame
};

// The input of the current frame. The platform feeds it from its events and tests or the
// automation console inject the same calls, so game code cannot tell them apart.
// Edges (went down, went up) and deltas collect until EndFrame, which runs once the frame
// has read them: events polled at the start of a frame and presses injected between frames
// (the automation console) are both seen by the next frame. A press and a release inside
// one frame both count.
class Input {
public:
    // Queries.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool AnyKey();
    static bool AnyKeyDown();

    // Mouse buttons: 0 left, 1 right, 2 middle. The first touch also drives button 0.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();  // pixels, origin bottom-left
    static Vec2 MouseDelta();     // pixels moved this frame
    static float MouseWheel();    // vertical wheel steps this frame (positive: away from the user)
    // "Mouse X", "Mouse Y" (pointer delta times kPointerAxisScale), "Mouse ScrollWheel",
    // "Horizontal", "Vertical" (arrows/WASD and the left stick). Unknown names read 0.
    static float GetAxis(std::string_view name);
    static constexpr float kPointerAxisScale = 0.1f;

    static int TouchCount();
    static Touch GetTouch(int index);  // in order of arrival; a default touch when out of range

    // Cursor: the platform applies these (relative mode while locked).
    static void SetCursorLocked(bool locked);
    static bool CursorLocked();
    static void SetCursorVisible(bool visible);
    static bool CursorVisible();

    static bool GamepadConnected();
    static bool GetPadButton(PadButton b);
    static bool GetPadButtonDown(PadButton b);
    static float GetPadAxis(PadAxis a);  // -1..1; y up is positive
    static Vec2 PadStick(bool right);

    // Screen size the pointer lives in, in pixels.
    static Vec2 ScreenSize();

    // Feeding (platform, tests, console).
    static void EndFrame();  // clears this frame's edges and deltas
    static void InjectKey(Key key, bool down);
    static void InjectMouseMove(Vec2 position);
    static void InjectMouseMotion(Vec2 delta);  // relative motion while locked
    static void InjectMouseButton(int button, bool down);
    static void InjectWheel(float steps);
    static void InjectTouchDown(int id, Vec2 position);
    static void InjectTouchMove(int id, Vec2 position);
    static void InjectTouchUp(int id);
    static void InjectPadConnected(bool connected);
    static void InjectPadButton(PadButton b, bool down);
    static void InjectPadAxis(PadAxis a, float value);
    static void SetScreenSize(Vec2 size);
    // Forgets everything held (focus lost, scene reset, tests).
    static void Reset();

    static constexpr int kMouseButtons = 3;

private:
    struct State;
    static State& S();
};

}  // namespace engine
