/*
 * Turns elapsed time into a position within one loop and hands it to the derived class's Render.
 * Advance adds frame time and Goto does the mapping, for running tweens and for children
 * positioned by a sequence. The killed and complete flags only mark the state; the owner does the
 * deleting.
 */
#include "engine/tween/Tweener.h"

#include <algorithm>
#include <limits>

#include "engine/tween/TweenManager.h"

namespace engine {

Tweener::~Tweener() = default;

Tweener& Tweener::SetLoops(int loops, LoopType type) {
    // Zero counts as one loop and any negative count as endless.
    loops_ = loops < 0 ? kInfinite : std::max(loops, 1);
    loop_type_ = type;
    return *this;
}

Tweener& Tweener::SetDelay(float seconds) {
    delay_ = std::max(0.0f, seconds);
    return *this;
}

Tweener& Tweener::SetRealTime(bool real) {
    real_time_ = real;
    return *this;
}

Tweener& Tweener::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

Tweener& Tweener::SetTarget(const Trackable* target, std::string key) {
    // Runs before the new target is stored, so this tween does not yet match on the values being
    // set.
    if (target && !key.empty()) TweenManager::Get().Kill(target, key);
    target_ = Ref<Trackable>(const_cast<Trackable*>(target));
    has_target_ = target != nullptr;
    key_ = std::move(key);
    return *this;
}

Tweener& Tweener::OnComplete(std::function<void()> fn) {
    on_complete_ = std::move(fn);
    return *this;
}

float Tweener::TotalDuration() const {
    if (loops_ == kInfinite) return std::numeric_limits<float>::infinity();
    return delay_ + Duration() * static_cast<float>(loops_);
}

void Tweener::Kill(bool complete) {
    if (killed_) return;
    if (complete && !complete_ && !TargetDead()) {
        // An endless tween has no final time, so it lands on the end of a loop, which for yoyo is
        // the start value.
        if (loops_ == kInfinite)
            Render(loop_type_ == LoopType::Yoyo ? 0.0f : Duration());
        else
            Goto(TotalDuration());
        // Goto may already have completed the tween and run the callback; this keeps it from
        // running twice.
        if (!complete_) {
            complete_ = true;
            if (on_complete_) on_complete_();
        }
    }
    killed_ = true;
}

bool Tweener::Advance(float dt) {
    if (killed_ || complete_) return true;
    if (TargetDead()) {
        killed_ = true;
        return true;
    }
    if (paused_) return false;
    Goto(elapsed_ + std::max(0.0f, dt));
    return complete_ || killed_;
}

void Tweener::Goto(float total_time) {
    if (killed_) return;
    const float total = TotalDuration();
    const float previous = elapsed_;
    elapsed_ = std::clamp(total_time, 0.0f, total);
    if (elapsed_ < delay_) {
        // Only a tween that has shown something past its delay needs putting back to its start.
        if (previous >= delay_ && rendered_) {
            Render(0);
            Rewound();
        }
        complete_ = false;
        return;
    }
    const float d = Duration();
    const float local = elapsed_ - delay_;
    float t;
    bool backwards = false;
    if (d <= 0) {
        t = 0;
    } else if (loops_ != kInfinite && elapsed_ >= total) {
        t = d;
        backwards = loop_type_ == LoopType::Yoyo && loops_ % 2 == 0;
    } else {
        // With a 1 s delay and 2 s yoyo loops, time 3.5 gives local 2.5, k = 1, t = 0.5, rendered
        // backwards as 1.5.
        const float k = std::floor(local / d);
        t = local - k * d;
        backwards = loop_type_ == LoopType::Yoyo && static_cast<long long>(k) % 2 == 1;
    }
    Render(backwards ? d - t : t);
    rendered_ = true;
    const bool finished = loops_ != kInfinite && elapsed_ >= total;
    if (finished && !complete_) {
        // Set before the callback, so a Kill(true) from inside it does not run it again.
        complete_ = true;
        if (on_complete_) {
            // The callback may kill or destroy anything, this tween's target included.
            auto fn = on_complete_;
            fn();
        }
    } else if (!finished) {
        // Moving back clears completion, so a child in a looping sequence reports it again on each
        // pass.
        complete_ = false;
    }
}

}  // namespace engine
