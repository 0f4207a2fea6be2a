/*
 * Runs coroutines from a single list, resuming each when its wait is over. An awaitable writes
 * what it waits for into the promise and suspends; a later pass checks the owner, reads the wait,
 * clears it and resumes. While a pass or a first run is under way, depth is above zero and stopped
 * entries are only marked; compaction destroys their frames once it is back at zero, so a routine
 * can stop itself.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// Rethrows to learn the type. The exception ends here: the coroutine goes on to its final suspend
// and the scheduler treats it as finished.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine threw: ") + e.what());
    } catch (...) {
        Log::Error("routine threw");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    // A self-move would otherwise destroy the frame it keeps.
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::ScaledUntil;
    p.until = Time::ScaledTimeAsDouble() + seconds;
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::RealUntil;
    p.until = Time::RealtimeSinceStartup() + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::WaitKind::Frame;
}
void WaitFixedStep::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = Routine::WaitKind::FixedStep;
}
void WaitUntil::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = Routine::WaitKind::Condition;
    // An empty condition still suspends once, then counts as met in Ready.
    p.condition = condition;
}

namespace {
struct Running {
    RoutineId id;
    Routine::Handle h;
    uint32_t owner_index, owner_gen;
    std::function<bool()> owner_active;
    int64_t started_frame;
    bool stopped = false;
};
struct SchedulerState {
    std::vector<Running> list;
    RoutineId next = 0;
    int depth = 0;
};
SchedulerState& RoutineS() {
    static SchedulerState s;
    return s;
}

// Generation 0 marks a routine started without an owner.
bool OwnerAlive(const Running& r) {
    return r.owner_gen == 0 || Trackable::Resolve(r.owner_index, r.owner_gen) != nullptr;
}

bool Ready(Running& r, bool fixed) {
    auto& p = r.h.promise();
    switch (p.wait) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::Frame:
            // started_frame is the frame of the last resume, so a routine started in frame 10 and
            // waiting for the next is passed over by a Tick still in frame 10.
            return !fixed && r.started_frame != Time::FrameCount();
        case Routine::WaitKind::FixedStep:
            return fixed;
        case Routine::WaitKind::ScaledUntil:
            // The small tolerance keeps rounding in the summed time from costing an extra frame.
            return !fixed && Time::ScaledTimeAsDouble() >= p.until - 1e-9;
        case Routine::WaitKind::RealUntil:
            return !fixed && Time::RealtimeSinceStartup() >= p.until - 1e-9;
        case Routine::WaitKind::Condition:
            return !fixed && (!p.condition || p.condition());
    }
    return true;
}

void RoutineCompact() {
    auto& s = RoutineS();
    if (s.depth != 0) return;
    std::erase_if(s.list, [](Running& r) {
        if (!r.stopped) return false;
        if (r.h) r.h.destroy();
        return true;
    });
}

void RunPass(bool fixed) {
    auto& s = RoutineS();
    s.depth++;
    // Routines started during the pass are appended beyond n and wait for the next one.
    size_t n = s.list.size();
    for (size_t i = 0; i < n; ++i) {
        Running& r = s.list[i];
        if (r.stopped) continue;
        // An inactive owner ends the routine for good; it does not pause it.
        if (!OwnerAlive(r) || (r.owner_active && !r.owner_active())) {
            r.stopped = true;
            continue;
        }
        if (!Ready(r, fixed)) continue;
        // Copied because a Start inside the routine can reallocate the list and leave r dangling.
        Routine::Handle h = r.h;
        // Cleared before resuming, because the routine sets its next wait during resume.
        h.promise().wait = Routine::WaitKind::None;
        h.promise().condition = nullptr;
        s.list[i].started_frame = Time::FrameCount();
        h.resume();
        // The list may have grown; re-read the entry.
        if (s.list[i].h.done()) s.list[i].stopped = true;
    }
    s.depth--;
    RoutineCompact();
}
}  // namespace

RoutineId RoutineScheduler::Start(Routine r, const Trackable* owner, std::function<bool()> owner_active) {
    Routine::Handle h = r.Release();
    if (!h) return 0;
    auto& s = RoutineS();
    RoutineId id = ++s.next;
    s.depth++;
    // The routine is not listed during this first run; one that finishes in it is destroyed here
    // and never gets an entry.
    h.resume();
    s.depth--;
    if (h.done()) {
        h.destroy();
        RoutineCompact();
        return 0;
    }
    Running run{id,
                h,
                owner ? owner->HandleIndex() : 0,
                owner ? owner->HandleGeneration() : 0,
                std::move(owner_active),
                Time::FrameCount()};
    s.list.push_back(std::move(run));
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& r : RoutineS().list)
        if (r.id == id) r.stopped = true;
    RoutineCompact();
}

// owner must not be null. Index and generation are matched together, as they are when OwnerAlive
// resolves the owner.
void RoutineScheduler::StopAllOf(const Trackable* owner) {
    for (auto& r : RoutineS().list)
        if (r.owner_gen != 0 && r.owner_index == owner->HandleIndex() &&
            r.owner_gen == owner->HandleGeneration())
            r.stopped = true;
    RoutineCompact();
}

bool RoutineScheduler::IsRunning(RoutineId id) {
    // Start returns 0 for a routine that finished at once.
    if (id == 0) return false;
    for (auto& r : RoutineS().list)
        if (r.id == id) return !r.stopped;
    return false;
}

size_t RoutineScheduler::Count() {
    size_t n = 0;
    for (auto& r : RoutineS().list) n += r.stopped ? 0 : 1;
    return n;
}

void RoutineScheduler::Tick() { RunPass(false); }
void RoutineScheduler::TickFixed() { RunPass(true); }

// Called from inside a routine, this only marks entries; the frames go when the outermost run ends
// and compacts.
void RoutineScheduler::Clear() {
    for (auto& r : RoutineS().list) r.stopped = true;
    RoutineCompact();
}

}  // namespace engine
