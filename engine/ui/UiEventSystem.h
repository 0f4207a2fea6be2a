#pragma once
#include <cstdint>

#include "engine/core/Trackable.h"
#include "engine/ui/UiFrame.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class Object;

// Turns the pointer of each frame into interface events:
//  - only the topmost graphic is hit; an event goes to the nearest object at or above it
//    that handles that kind;
//  - up goes to whoever got the down, wherever the pointer is now; click only when the
//    release is over that same handler and no drag began;
//  - moving past the drag threshold while pressed starts a drag on the nearest drag handler
//    (a scroll view) and cancels the click;
//  - with touch, enter comes at the press and exit right after the release.
class UiEventSystem {
public:
    float drag_threshold = 10;  // pixels

    void Process(const UiPointerInput& in, const UiFrame& frame);
    void Reset();

    // Results of the last Process: the pointer is over a raycast target of some canvas.
    bool PointerOverUi() const { return over_ui_; }
    Object* Hovered() const { return hovered_.get(); }
    Object* Pressed() const { return press_.get(); }
    bool Dragging() const { return dragging_; }

    static Object* FindHandler(Object* from, uint32_t kind);
    static void Send(Object* target, uint32_t kind, const UiPointerEvent& e);

private:
    void SetHovered(Object* now, const UiPointerEvent& e);
    Ref<Object> hovered_;
    Ref<Object> press_, click_, drag_;
    int press_button_ = -1;
    bool was_down_[3] = {false, false, false};
    bool dragging_ = false, eligible_click_ = false;
    Vec2 press_pos_{0}, last_pos_{0};
    bool over_ui_ = false;
};

}  // namespace engine
