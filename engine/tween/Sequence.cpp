/*
 * Plays a list of timed items as one tween. The building calls fix each item's start time and
 * stretch the total length; Goto in the base class then hands Render a time within one loop, which
 * becomes a local time for each child. The last rendered time decides which callbacks are due and
 * whether a loop has wrapped, so it has to be reset whenever play starts again from the top.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/TweenManager.h"

namespace engine {

Sequence::~Sequence() = default;

float Sequence::Span(const Tweener& t) const {
    const float total = t.TotalDuration();
    // An endless tween inside a timeline plays one loop.
    return std::isinf(total) ? t.Duration() : total;
}

Sequence& Sequence::Place(float at, Tweener& tween) {
    if (&tween == this) return *this;
    auto owned = TweenManager::Get().Release(&tween);
    if (!owned) return *this;  // already owned by another sequence, or killed
    Item item;
    item.start = std::max(0.0f, at);
    duration_ = std::max(duration_, item.start + Span(*owned));
    item.tween = std::move(owned);
    items_.push_back(std::move(item));
    return *this;
}

Sequence& Sequence::Append(Tweener& tween) {
    // Set before Place lengthens the timeline, so Join lines up with this tween's start: after
    // appending 1 s and 2 s tweens, Join places at 1, not 3.
    last_start_ = duration_;
    return Place(duration_, tween);
}

Sequence& Sequence::Join(Tweener& tween) { return Place(last_start_, tween); }

Sequence& Sequence::Insert(float at, Tweener& tween) { return Place(at, tween); }

Sequence& Sequence::AppendInterval(float seconds) {
    duration_ += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return InsertCallback(duration_, std::move(fn));
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    Item item;
    item.start = std::max(0.0f, at);
    item.callback = std::move(fn);
    duration_ = std::max(duration_, item.start);
    items_.push_back(std::move(item));
    return *this;
}

void Sequence::Render(float t) {
    const bool wrapped = last_t_ >= 0 && t < last_t_ && GetLoopType() == LoopType::Restart;
    // The nested call cannot wrap again, because its time is the full duration.
    if (wrapped) {
        // Finish the loop that just ended, then start the new one from the top.
        Render(duration_);
        for (auto& item : items_) item.last_local = -1;
        last_t_ = -1;
    }
    // Indices, not iterators: a callback may append to this very sequence.
    for (size_t i = 0; i < items_.size(); ++i) {
        Item& item = items_[i];
        if (item.tween) {
            Tweener& tw = *item.tween;
            if (tw.IsKilled() || tw.TargetDead()) continue;
            if (t < item.start) {
                if (item.last_local > 0) tw.Goto(0);
                item.last_local = -1;
                continue;
            }
            // Capping at the span holds a finished child on its last value: with start 1 and span
            // 2, t = 4 gives 2.
            const float local = std::min(t - item.start, Span(tw));
            if (local != item.last_local) {
                tw.Goto(local);
                item.last_local = local;
            }
        } else if (item.callback) {
            // Due when the start lies in (last_t_, t], so each forward pass fires it once and
            // backward play fires none; -1 lets a callback at 0 fire.
            if (last_t_ < item.start && item.start <= t) {
                auto fn = item.callback;
                fn();
            }
        }
    }
    last_t_ = t;
}

void Sequence::Rewound() {
    for (auto& item : items_) item.last_local = -1;
    last_t_ = -1;
}

}  // namespace engine
