#pragma once
#include <cstdint>

namespace engine {
namespace detail {
struct TimeState {
    float delta = 0, unscaled_delta = 0, fixed_delta = 0.02f, time_scale = 1;
    double time = 0, unscaled_time = 0, fixed_time = 0, level_load_time = 0;
    double frame_delta_saved = 0;
    int64_t frame_count = 0;
    bool in_fixed_step = false;
};
}  // namespace detail

// Frame clock. Scaled values stop when the time scale is 0; unscaled ones go on.
class Time {
public:
    static float DeltaTime() { return s_.delta; }
    static float UnscaledDeltaTime() { return s_.unscaled_delta; }
    static float FixedDeltaTime() { return s_.fixed_delta; }
    static float ScaledTime() { return static_cast<float>(s_.time); }
    static double ScaledTimeAsDouble() { return s_.time; }
    static float UnscaledTime() { return static_cast<float>(s_.unscaled_time); }
    static double RealtimeSinceStartup() { return s_.unscaled_time; }
    // Scaled seconds since the active scene was loaded.
    static float TimeSinceLevelLoad() { return static_cast<float>(s_.time - s_.level_load_time); }
    static float TimeScale() { return s_.time_scale; }
    static void SetTimeScale(float scale) { s_.time_scale = scale < 0 ? 0 : scale; }
    static int64_t FrameCount() { return s_.frame_count; }
    static bool InFixedStep() { return s_.in_fixed_step; }

    // Engine side: advance the clock by one frame of real seconds.
    static void BeginFrame(float unscaled_dt);
    static void SetInFixedStep(bool in, double fixed_time);
    static void MarkLevelLoaded() { s_.level_load_time = s_.time; }
    static void SetFixedDeltaTime(float dt) { s_.fixed_delta = dt; }
    static double FixedTime() { return s_.fixed_time; }
    static void Reset();

    // Longest frame the scaled clock accepts, so a hitch does not burn hours of game time.
    static constexpr float kMaxDelta = 1.0f / 3.0f;

private:
    using State = detail::TimeState;
    static inline State s_{};
};

}  // namespace engine
