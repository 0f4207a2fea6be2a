/*
 * Blends a captured start value towards the end value and passes the result to the setter on each
 * render.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

namespace engine {

Tween::Tween(Getter get, Setter set, const Vec4& end, float duration)
    : get_(std::move(get)), set_(std::move(set)), to_(end), duration_(std::max(0.0f, duration)) {}

Tween& Tween::SetFrom(const Vec4& from) {
    from_ = from;
    captured_ = true;
    return *this;
}

void Tween::Render(float t) {
    if (!captured_) {
        if (get_) from_ = get_();
        captured_ = true;
    }
    // A zero duration goes straight to the end, avoiding a division by zero.
    const float e = duration_ > 0 ? Evaluate(GetEase(), t / duration_) : 1.0f;
    if (set_) set_(from_ + (to_ - from_) * e);
}

}  // namespace engine
