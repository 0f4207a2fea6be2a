#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float unscaled_dt) {
    unscaled_dt = std::max(0.0f, unscaled_dt);
    s_.unscaled_delta = unscaled_dt;
    s_.unscaled_time += unscaled_dt;
    s_.delta = std::min(unscaled_dt, kMaxDelta) * s_.time_scale;
    s_.time += s_.delta;
    s_.frame_count++;
}

void Time::SetInFixedStep(bool in, double fixed_time) {
    // Inside a fixed step, DeltaTime() reads the fixed step as game code expects.
    if (in) {
        s_.frame_delta_saved = s_.delta;
        s_.delta = s_.fixed_delta;
        s_.fixed_time = fixed_time;
    } else {
        s_.delta = static_cast<float>(s_.frame_delta_saved);
    }
    s_.in_fixed_step = in;
}

void Time::Reset() { s_ = State{}; }

}  // namespace engine
