#pragma once
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Trackable.h"
#include "engine/tween/Ease.h"

namespace engine {

// Base of tweens and sequences: delay, loops, time base, target and completion.
// Owned by the TweenManager (or by the sequence it was put into); keep a Ref<Tweener>
// across frames, never a pointer, since a finished tween is deleted.
class Tweener : public Trackable {
public:
    enum class LoopType { Restart, Yoyo };
    static constexpr int kInfinite = -1;

    ~Tweener() override;

    // loops: how many times it plays (kInfinite for ever); yoyo plays every other loop backwards.
    Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tweener& SetDelay(float seconds);
    // Real (unscaled) time keeps running at time scale 0; the default is scaled game time.
    Tweener& SetRealTime(bool real = true);
    Tweener& SetEase(Ease ease);
    // The tween dies, without its callbacks, once the target is destroyed. A key names the
    // property it drives: a new tween on the same target and key kills the old one.
    Tweener& SetTarget(const Trackable* target, std::string key = {});
    Tweener& OnComplete(std::function<void()> fn);

    // complete = true jumps to the end and runs the completion callback first.
    void Kill(bool complete = false);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }

    bool IsKilled() const { return killed_; }
    bool IsComplete() const { return complete_; }
    bool IsPaused() const { return paused_; }
    bool IsRealTime() const { return real_time_; }
    Ease GetEase() const { return ease_; }
    const std::string& Key() const { return key_; }
    // The target handle as set; it may have died since.
    const Ref<Trackable>& Target() const { return target_; }
    bool HasTarget() const { return has_target_; }
    bool TargetDead() const { return has_target_ && !target_; }

    // One loop, without the delay.
    virtual float Duration() const = 0;
    // Delay plus every loop; infinity for endless loops.
    float TotalDuration() const;
    float Elapsed() const { return elapsed_; }

    // Moves the play head by dt seconds and runs callbacks; true once finished.
    bool Advance(float dt);
    // Puts the play head at a time from the start (delay included).
    void Goto(float total_time);

protected:
    // Shows the state at time t within one loop (0..Duration()).
    virtual void Render(float t) = 0;
    // Called when the play head moves back to before the start (yoyo/restart of a parent).
    virtual void Rewound() {}
    LoopType GetLoopType() const { return loop_type_; }
    bool rendered_ = false;

private:
    float delay_ = 0;
    int loops_ = 1;
    LoopType loop_type_ = LoopType::Restart;
    bool real_time_ = false;
    Ease ease_ = Ease::OutQuad;
    Ref<Trackable> target_;
    bool has_target_ = false;
    std::string key_;
    std::function<void()> on_complete_;
    float elapsed_ = 0;
    bool paused_ = false, killed_ = false, complete_ = false;
};

}  // namespace engine
