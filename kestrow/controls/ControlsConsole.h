#pragma once
#include <deque>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace Kestrow {

// The automation console's input ops: `key`, `pointer`, `tap`, `tap_world` and `joystick`.
// Taps are queued and played at the start of the next frames (press, then release), so a
// script sees them exactly as a finger would make them.
class ControlsConsole : public engine::System {
public:
    static ControlsConsole& Get();
    // Adds the ops to the console (the game does this at start-up; tests call it again
    // after clearing the console).
    static void Register();

    int Order() const override { return -50; }  // after the platform fed this frame's events
    void OnPoll() override;

    void QueueTap(engine::Vec2 screen);
    bool TapPending() const { return !pending_.empty(); }
    void Clear() { pending_.clear(); }

private:
    struct Step {
        engine::Vec2 pos;
        bool down;
    };
    void Install();
    std::deque<Step> pending_;
};

}  // namespace Kestrow
