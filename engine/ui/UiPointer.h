#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Object;

// The pointer as the interface reads it each frame: one mouse or the first touch.
struct UiPointerInput {
    Vec2 position{0};                      // pixels, origin bottom-left
    bool down[3] = {false, false, false};  // left, right, middle
    float wheel = 0;                       // steps this frame, positive away from the user
    bool touch = false;                    // a finger: enter comes with the press, exit after the release
    bool present = true;                   // false when no finger is on the screen (touch)
};

// What a handler is told about a pointer event.
struct UiPointerEvent {
    Vec2 position{0};
    Vec2 press_position{0};
    Vec2 delta{0};   // drags: pixels since the last event
    int button = 0;  // 0 left, 1 right, 2 middle
    bool touch = false;
    float wheel = 0;
    Object* hit = nullptr;  // the object whose graphic was hit, if any
};

// Pointer events an interface component wants; it gets them when it is the nearest
// handler of that kind at or above the graphic under the pointer.
class UiPointerHandler {
public:
    enum : uint32_t {
        kDown = 1,
        kUp = 2,
        kEnter = 4,
        kExit = 8,
        kClick = 16,
        kDrag = 32,
        kScroll = 64,
    };
    virtual ~UiPointerHandler() = default;
    virtual uint32_t PointerEvents() const = 0;
    virtual void OnPointerDown(const UiPointerEvent&) {}
    virtual void OnPointerUp(const UiPointerEvent&) {}
    virtual void OnPointerEnter(const UiPointerEvent&) {}
    virtual void OnPointerExit(const UiPointerEvent&) {}
    virtual void OnPointerClick(const UiPointerEvent&) {}
    virtual void OnBeginDrag(const UiPointerEvent&) {}
    virtual void OnDrag(const UiPointerEvent&) {}
    virtual void OnEndDrag(const UiPointerEvent&) {}
    virtual void OnScroll(const UiPointerEvent&) {}
};

}  // namespace engine
