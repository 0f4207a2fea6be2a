#pragma once
#include <optional>
#include <string_view>

namespace engine {

// Easing curves; the maths comes from tweeny.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
};

// Eased progress for t in 0..1 (t is clamped; back and elastic curves may leave 0..1).
float Evaluate(Ease ease, float t);
// "OutQuad", "outQuad", "out-quad" and "out_quad" all name the same curve.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
