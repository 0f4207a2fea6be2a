#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Trackable.h"

namespace engine {

// A timed routine: a coroutine on the main loop that waits scaled seconds, real seconds, a
// frame or a condition. Started through a Component (or the scheduler with an owner); it
// stops when its owner dies or goes inactive.
//
//   Routine Blink() { co_await WaitSeconds(0.5f); ... }
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind : uint8_t { None, Frame, ScaledUntil, RealUntil, Condition, FixedStep };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0;
        std::function<bool()> condition;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : h_(h) {}
    Handle h_{};
};

// Awaitables. Each sets the wait on the promise and suspends.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

using RoutineId = uint64_t;

// Runs every routine once a frame, after the fixed steps.
class RoutineScheduler {
public:
    // Runs the routine to its first wait at once; returns 0 when it finished already.
    // owner_active says whether the owner may run now (inactive owners stop their routines).
    static RoutineId Start(Routine r, const Trackable* owner, std::function<bool()> owner_active = {});
    static void Stop(RoutineId id);
    static void StopAllOf(const Trackable* owner);
    static bool IsRunning(RoutineId id);
    static size_t Count();
    // Resume routines whose wait is over.
    static void Tick();
    // Routines waiting on a fixed step resume here.
    static void TickFixed();
    static void Clear();
};

}  // namespace engine
