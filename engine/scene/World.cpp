/*
 * Runs the life of objects and components: it owns the objects, wakes and starts their components,
 * calls the per-frame hooks in a fixed order and destroys what was queued. AwakeComponent enters a
 * component in three call lists and queues its Start; FlushStarts runs the queue, and Dispatch
 * then calls the started ones by execution order. Destruction is normally queued and carried out
 * late in RunFrame, after rendering. All of it works on the WorldState that WorldS() returns,
 * which a ScratchWorld replaces while it lives. Hooks can re-enter most of this code, so loops use
 * snapshots, indices or Refs, and flags are set before the hook they guard.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {
// Indexed by Phase and tested against a component's no_hooks_ mask in Dispatch.
constexpr uint8_t kHookBit[3] = {1, 2, 4};  // Update, FixedUpdate, LateUpdate
enum Phase { kUpdate = 0, kFixed = 1, kLate = 2 };
constexpr int kMaxFixedStepsPerFrame = 8;

struct CallList {
    // Sorted by Less, with null entries as holes. A component's list_index_ names its slot here,
    // so whatever moves entries must rewrite the indices.
    std::vector<Component*> items;
    std::vector<Component*> pending;
    // Woken out of order (an old object activated late): merged in before the next pass, so
    // many of them cost one merge instead of one shift of every later entry each.
    std::vector<Component*> unsorted;
    // Number of passes running over this list, nested ones included. While it is above 0, items
    // neither grows nor shifts.
    int depth = 0;
    bool dirty = false;
    size_t holes = 0;
};

struct WorldState {
    std::vector<std::unique_ptr<Object>> objects;  // creation order, null = destroyed
    size_t live = 0;
    size_t holes = 0;
    uint64_t next_seq = 0;
    CallList lists[3];
    std::vector<Ref<Component>> start_queue;
    std::vector<Ref<Object>> destroy_objects;
    std::vector<Ref<Component>> destroy_components;
    // The double is the moment on the Time::ScaledTimeAsDouble clock from which the target is due.
    std::vector<std::pair<Ref<Object>, double>> delayed_objects;
    std::vector<std::pair<Ref<Component>, double>> delayed_components;
    std::vector<System*> systems;
    double fixed_acc = 0;
    double fixed_time = 0;
};
WorldState* g_current = nullptr;  // a ScratchWorld's, while one lives
WorldState& WorldS() {
    static WorldState s;
    return g_current ? *g_current : s;
}

}  // namespace

// Friend-access helpers live as static functions of World in this file.
struct WorldAccess {
    static int& Index(Component* c, int k) { return c->list_index_[k]; }
    static uint64_t Seq(const Component* c) { return c->seq_; }
    static int Order(const Component* c) { return c->exec_order_; }
    static uint8_t NoHooks(const Component* c) { return c->no_hooks_; }
};

namespace {
// Lower execution order first, then lower seq_. Both sides are dereferenced, so holes must be gone
// before sorting or searching with it.
bool Less(const Component* a, const Component* b) {
    int oa = WorldAccess::Order(a), ob = WorldAccess::Order(b);
    if (oa != ob) return oa < ob;
    return WorldAccess::Seq(a) < WorldAccess::Seq(b);
}

size_t CountHoles(const CallList& l) { return l.holes; }

void WorldCompact(CallList& l, int k) {
    if (!l.dirty) return;
    l.holes = 0;
    size_t w = 0;
    for (size_t r = 0; r < l.items.size(); ++r) {
        Component* c = l.items[r];
        if (!c) continue;
        WorldAccess::Index(c, k) = static_cast<int>(w);
        l.items[w++] = c;
    }
    l.items.resize(w);
    l.dirty = false;
}

// Index values below -2 name a place in `unsorted`.
constexpr int kUnsortedBase = -3;

void Insert(CallList& l, int k, Component* c) {
    if (l.depth > 0) {
        l.pending.push_back(c);
        WorldAccess::Index(c, k) = -2;  // waiting
        return;
    }
    // Trailing holes are dropped so that the comparison below meets a real component.
    while (!l.items.empty() && !l.items.back()) {
        l.items.pop_back();
        if (l.holes) l.holes--;
    }
    // Usual case: the newest component sorts last, so holes left by removals can stay.
    if (l.items.empty() || !Less(c, l.items.back())) {
        WorldAccess::Index(c, k) = static_cast<int>(l.items.size());
        l.items.push_back(c);
        return;
    }
    WorldAccess::Index(c, k) = kUnsortedBase - static_cast<int>(l.unsorted.size());
    l.unsorted.push_back(c);
}

// Merges the out-of-order ones into place: the entries from the first of them on move once.
void Settle(CallList& l, int k) {
    if (l.unsorted.empty() || l.depth > 0) return;
    std::vector<Component*> add;
    add.reserve(l.unsorted.size());
    for (Component* c : l.unsorted)
        if (c) add.push_back(c);
    l.unsorted.clear();
    if (add.empty()) return;
    std::sort(add.begin(), add.end(), Less);
    // Needed first, because the search and the merge call Less on the entries.
    WorldCompact(l, k);
    // Entries before pos keep their place. With execution orders 1, 2, 5, 7 and additions 3, 6,
    // pos is 2, the tail 5, 7 is copied out, and merging appends 3, 5, 6, 7.
    size_t pos = static_cast<size_t>(std::upper_bound(l.items.begin(), l.items.end(), add.front(), Less) -
                                     l.items.begin());
    std::vector<Component*> tail(l.items.begin() + static_cast<long>(pos), l.items.end());
    l.items.resize(pos);
    std::merge(tail.begin(), tail.end(), add.begin(), add.end(), std::back_inserter(l.items), Less);
    for (size_t i = pos; i < l.items.size(); ++i) WorldAccess::Index(l.items[i], k) = static_cast<int>(i);
}

void Remove(CallList& l, int k, Component* c) {
    int idx = WorldAccess::Index(c, k);
    // The slot is cleared only if it still holds this component. It becomes a hole rather than
    // being erased, so a running pass and the other stored indices stay valid.
    if (idx >= 0 && static_cast<size_t>(idx) < l.items.size() && l.items[static_cast<size_t>(idx)] == c) {
        l.items[static_cast<size_t>(idx)] = nullptr;
        l.dirty = true;
        l.holes++;
    } else if (idx == -2) {
        std::erase(l.pending, c);
    } else if (idx <= kUnsortedBase) {
        size_t u = static_cast<size_t>(kUnsortedBase - idx);
        if (u < l.unsorted.size() && l.unsorted[u] == c) l.unsorted[u] = nullptr;
    }
    WorldAccess::Index(c, k) = -1;
    // Compacting here would make mass destruction quadratic; the holes go at the next pass.
    if (l.depth == 0 && l.dirty && l.items.size() > 64 && l.items.size() < 2 * CountHoles(l))
        WorldCompact(l, k);
}

void EndIteration(CallList& l, int k) {
    // Only the outermost pass may move entries; an inner one would shift slots under the loop that
    // is still running.
    if (--l.depth > 0) return;
    WorldCompact(l, k);
    if (!l.pending.empty()) {
        std::vector<Component*> p;
        // Swapped out first, then sent through Insert again, which now places them because depth
        // is 0.
        p.swap(l.pending);
        for (Component* c : p) Insert(l, k, c);
    }
}

template <class F>
void ForSystems(F&& f) {
    // A system removed during the pass is still called from this copy, so it has to stay alive
    // until the pass ends.
    auto systems = WorldS().systems;  // a system may add or remove systems
    for (System* s : systems) f(s);
}

bool Eligible(const Component* c) {
    return c->Enabled() && c->GetObject()->ActiveInHierarchy() && !c->IsDestroyed();
}

// Lists the tree parents first and siblings in order; pushing the children in reverse makes the
// first one pop first. DestroyNow relies on this order when it walks the result backwards.
void Subtree(Object* root, std::vector<Object*>& out) {
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        out.push_back(o);
        auto& ch = o->GetTransform().Children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back((*it)->GetObject());
    }
}
}  // namespace

Object* World::Adopt(std::unique_ptr<Object> obj) {
    WorldState& s = WorldS();
    Object* raw = obj.get();
    raw->seq_ = ++s.next_seq;
    // Slot in objects, used by DestroyNow to find the owner without a search. It must be rewritten
    // whenever the vector is compacted.
    raw->world_index_ = s.objects.size();
    s.objects.push_back(std::move(obj));
    s.live++;
    return raw;
}

void World::AwakeComponent(Component* c) {
    if (c->awoken_ || c->destroy_queued_) return;
    c->awoken_ = true;
    // Stored once, so the sort key cannot change while the component sits in the lists.
    c->exec_order_ = c->ExecutionOrder();
    WorldState& s = WorldS();
    for (int k = 0; k < 3; ++k) Insert(s.lists[k], k, c);
    c->Awake();
    // Awake may itself have led to EnableChanged or ActivateChanged, which already called
    // OnEnable; enable_called_ prevents a second call.
    if (c->enabled_ && c->object_->ActiveInHierarchy() && !c->enable_called_) {
        c->enable_called_ = true;
        c->OnEnable();
    }
    if (!c->started_ && !c->start_queued_ && Eligible(c)) {
        c->start_queued_ = true;
        s.start_queue.emplace_back(c);
    }
}

void World::AwakeTree(Object* root) {
    std::vector<Object*> objs;
    Subtree(root, objs);
    // Collected for the whole tree before the first Awake runs. Refs are used because a hook may
    // destroy components that are still waiting in the list.
    std::vector<Ref<Component>> order;
    for (Object* o : objs) {
        o->awake_pending_ = false;
        // Components of an inactive object stay unawoken until ActivateChanged reaches them.
        if (!o->ActiveInHierarchy()) continue;
        for (auto& c : o->components_) order.emplace_back(c.get());
    }
    // Kinds with an earlier execution order wake first (the catalog before its readers).
    std::stable_sort(order.begin(), order.end(), [](const Ref<Component>& a, const Ref<Component>& b) {
        return a->ExecutionOrder() < b->ExecutionOrder();
    });
    for (auto& r : order) {
        Component* c = r.get();
        if (c && c->object_->ActiveInHierarchy()) AwakeComponent(c);
    }
}

void World::ActivateChanged(Object* root, bool now_active) {
    std::vector<Object*> objs;
    Subtree(root, objs);
    WorldState& s = WorldS();
    for (Object* o : objs) {
        // Skips a child whose own state differs from the change, such as one switched off itself
        // under a parent just switched on, and trees that AwakeTree has yet to wake.
        if (o->ActiveInHierarchy() != now_active || o->awake_pending_) continue;
        // Indexed, with the size read again each time, because a hook may add components and move
        // the vector's storage.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (now_active) {
                if (!c->awoken_) {
                    AwakeComponent(c);
                } else if (c->enabled_ && !c->enable_called_ && !c->destroy_queued_) {
                    c->enable_called_ = true;
                    c->OnEnable();
                }
                // Catches a component that woke earlier but was switched off before its Start ran.
                if (!c->started_ && !c->start_queued_ && Eligible(c)) {
                    c->start_queued_ = true;
                    s.start_queue.emplace_back(c);
                }
            } else if (c->enable_called_) {
                c->enable_called_ = false;
                c->OnDisable();
            }
            if (o->ActiveInHierarchy() != now_active) break;  // a hook flipped it back
        }
    }
}

void World::EnableChanged(Component* c) {
    // Before Awake the flag alone is enough, since AwakeComponent reads enabled_ itself.
    if (!c->awoken_) return;
    if (c->enabled_ && c->object_->ActiveInHierarchy() && !c->enable_called_) {
        c->enable_called_ = true;
        c->OnEnable();
        if (!c->started_ && !c->start_queued_ && Eligible(c)) {
            c->start_queued_ = true;
            WorldS().start_queue.emplace_back(c);
        }
    } else if (!c->enabled_ && c->enable_called_) {
        c->enable_called_ = false;
        c->OnDisable();
    }
}

void World::FlushStarts() {
    WorldState& s = WorldS();
    // Start may wake further components; they are appended and started in this same flush.
    for (size_t i = 0; i < s.start_queue.size(); ++i) {
        Component* c = s.start_queue[i].get();
        if (!c) continue;
        c->start_queued_ = false;
        // An ineligible component leaves the queue unstarted. As start_queued_ is now false,
        // enabling or activating it later queues it again.
        if (c->started_ || !Eligible(c)) continue;
        c->started_ = true;
        c->Start();
    }
    s.start_queue.clear();
}

namespace {
template <int K>
void Dispatch() {
    CallList& l = WorldS().lists[K];
    if (l.depth == 0) {
        Settle(l, K);
        WorldCompact(l, K);
    }
    l.depth++;
    // Components woken during the pass go to pending, so this count holds and they are first
    // considered in a later pass.
    size_t n = l.items.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l.items[i];
        if (!c || !c->HasStarted() || !c->Enabled() || !c->GetObject()->ActiveInHierarchy()) continue;
        if constexpr (K == kUpdate)
            c->Update();
        else if constexpr (K == kFixed)
            c->FixedUpdate();
        else
            c->LateUpdate();
        // A kind without this hook ran the base no-op: stop calling it.
        if (WorldAccess::Index(c, K) == static_cast<int>(i) && (WorldAccess::NoHooks(c) & kHookBit[K])) {
            // Emptied in place because the loop still counts by slot; EndIteration closes the gap.
            l.items[i] = nullptr;
            WorldAccess::Index(c, K) = -1;
            l.dirty = true;
            l.holes++;
        }
    }
    EndIteration(l, K);
}
}  // namespace

void World::DispatchUpdate() { Dispatch<kUpdate>(); }
void World::DispatchLateUpdate() { Dispatch<kLate>(); }

void World::RunFixedSteps() {
    WorldState& s = WorldS();
    float fixed = Time::FixedDeltaTime();
    s.fixed_acc += Time::DeltaTime();
    int steps = 0;
    // The small tolerance lets a step run when rounding leaves the accumulator just short. With
    // steps of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next frame.
    while (s.fixed_acc >= fixed - 1e-7 && steps < kMaxFixedStepsPerFrame) {
        s.fixed_time += fixed;
        Time::SetInFixedStep(true, s.fixed_time);
        // Runs before the step so that newly woken components get Start ahead of their first
        // FixedUpdate.
        FlushStarts();
        Dispatch<kFixed>();
        ForSystems([](System* sys) { sys->OnFixedStep(); });
        RoutineScheduler::TickFixed();
        Time::SetInFixedStep(false, s.fixed_time);
        s.fixed_acc -= fixed;
        steps++;
    }
    // After a long stall the backlog is dropped instead of chased: 0.5 accumulated at 0.02 runs 8
    // steps, leaves 0.34 and is cut to 0.02.
    if (steps == kMaxFixedStepsPerFrame && s.fixed_acc > fixed) s.fixed_acc = fixed;
}

void World::RunFrame(float unscaled_dt) {
    Time::BeginFrame(unscaled_dt);
    ForSystems([](System* s) { s->OnPoll(); });
    ForSystems([](System* s) { s->OnHostMessages(); });
    RunFixedSteps();
    FlushStarts();
    RoutineScheduler::Tick();
    // Routines may have created components; this gives them Start before Update. Those woken
    // during Update itself wait for a later flush and so miss this frame's LateUpdate.
    FlushStarts();
    DispatchUpdate();
    ForSystems([](System* s) { s->OnUiEvents(); });
    ForSystems([](System* s) { s->OnAnimate(); });
    DispatchLateUpdate();
    ForSystems([](System* s) { s->OnAfterLate(); });
    ForSystems([](System* s) { s->OnRender(); });
    ProcessDestroyQueue();
    ForSystems([](System* s) { s->OnEndFrame(); });
    onEndOfFrame();
}

void World::QueueDestroy(Object* obj, float delay) {
    WorldState& s = WorldS();
    if (obj->destroy_queued_) return;
    if (delay > 0) {
        // Nothing is flagged yet, so an immediate QueueDestroy can still overtake the delayed one.
        s.delayed_objects.emplace_back(obj, Time::ScaledTimeAsDouble() + delay);
        return;
    }
    std::vector<Object*> objs;
    Subtree(obj, objs);
    for (Object* o : objs) {
        o->destroy_queued_ = true;
        for (auto& c : o->components_) c->destroy_queued_ = true;
    }
    // Only the root is queued, as DestroyNow gathers the subtree again. The flags set above make
    // later requests for its descendants return early.
    s.destroy_objects.emplace_back(obj);
}

void World::QueueDestroy(Component* c, float delay) {
    WorldState& s = WorldS();
    if (c->destroy_queued_) return;
    if (delay > 0) {
        s.delayed_components.emplace_back(c, Time::ScaledTimeAsDouble() + delay);
        return;
    }
    c->destroy_queued_ = true;
    s.destroy_components.emplace_back(c);
}

void World::RemoveFromLists(Component* c) {
    WorldState& s = WorldS();
    for (int k = 0; k < 3; ++k) Remove(s.lists[k], k, c);
}

// Works in two passes: first the OnDisable and OnDestroy hooks run while the whole tree is still
// allocated, then the objects are unlinked and freed. Unlike QueueDestroy it takes effect at once,
// so pointers into the tree are dead on return.
void World::DestroyNow(Object* obj) {
    WorldState& s = WorldS();
    std::vector<Object*> objs;
    Subtree(obj, objs);
    for (Object* o : objs) {
        o->destroy_queued_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            c->destroy_queued_ = true;
            if (c->enable_called_) {
                c->enable_called_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
        }
    }
    obj->transform_.DetachFromParent();
    // Children first, so nothing points at a freed parent while it goes.
    for (auto it = objs.rbegin(); it != objs.rend(); ++it) {
        Object* o = *it;
        for (auto& c : o->components_) {
            RemoveFromLists(c.get());
            RoutineScheduler::StopAllOf(c.get());
        }
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        size_t idx = o->world_index_;
        // The slot is emptied, not erased, which keeps the world_index_ of the other objects right
        // until ProcessDestroyQueue compacts.
        if (idx < s.objects.size() && s.objects[idx].get() == o) {
            s.objects[idx].reset();
            s.live--;
            s.holes++;
        }
    }
}

void World::ProcessDestroyQueue() {
    WorldState& s = WorldS();
    double now = Time::ScaledTimeAsDouble();
    for (size_t i = 0; i < s.delayed_objects.size();) {
        auto& [ref, when] = s.delayed_objects[i];
        if (!ref) {
            s.delayed_objects.erase(s.delayed_objects.begin() + static_cast<long>(i));
        } else if (now >= when) {
            // The pointer is taken before the erase, because ref lives inside the erased entry.
            // The index stays put, as the next entry moves into this slot.
            Object* o = ref.get();
            s.delayed_objects.erase(s.delayed_objects.begin() + static_cast<long>(i));
            QueueDestroy(o, 0);
        } else {
            ++i;
        }
    }
    for (size_t i = 0; i < s.delayed_components.size();) {
        auto& [ref, when] = s.delayed_components[i];
        if (!ref) {
            s.delayed_components.erase(s.delayed_components.begin() + static_cast<long>(i));
        } else if (now >= when) {
            Component* c = ref.get();
            s.delayed_components.erase(s.delayed_components.begin() + static_cast<long>(i));
            QueueDestroy(c, 0);
        } else {
            ++i;
        }
    }
    // Hooks may queue more destruction; keep going until nothing is left.
    while (!s.destroy_objects.empty() || !s.destroy_components.empty()) {
        std::vector<Ref<Component>> comps;
        // Swapping empties the shared queue, so requests made by the hooks collect there for the
        // next round. Within a round, single components go before whole objects.
        comps.swap(s.destroy_components);
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            if (c->enable_called_) {
                c->enable_called_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            RemoveFromLists(c);
            RoutineScheduler::StopAllOf(c);
            Object* o = c->object_;
            auto& v = o->components_;
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->get() == c) {
                    v.erase(it);
                    ++o->components_version_;
                    break;
                }
        }
        std::vector<Ref<Object>> objs;
        objs.swap(s.destroy_objects);
        for (auto& r : objs)
            if (Object* o = r.get()) DestroyNow(o);
    }
    // Compacts only when holes exceed both 64 and a quarter of the slots: with 300 slots, 75 holes
    // are not enough and 76 are. Creation order is kept, and only the owning pointers move, so
    // Object addresses stay valid.
    if (s.holes > 64 && s.holes * 4 > s.objects.size()) {
        size_t w = 0;
        for (size_t r = 0; r < s.objects.size(); ++r) {
            if (!s.objects[r]) continue;
            s.objects[r]->world_index_ = w;
            if (w != r) s.objects[w] = std::move(s.objects[r]);
            ++w;
        }
        s.objects.resize(w);
        s.holes = 0;
    }
}

void World::AddSystem(System* sys) {
    auto& v = WorldS().systems;
    if (std::find(v.begin(), v.end(), sys) != v.end()) return;
    v.push_back(sys);
    // Systems of equal Order() keep the order in which they were added.
    std::stable_sort(v.begin(), v.end(), [](System* a, System* b) { return a->Order() < b->Order(); });
}

void World::RemoveSystem(System* sys) { std::erase(WorldS().systems, sys); }

void World::ForEachObject(const std::function<bool(Object&)>& f) {
    WorldState& s = WorldS();
    size_t n = s.objects.size();
    // Objects created by the callback lie beyond n and are not visited; the second bound covers a
    // vector that shrinks during the walk. The callback returns false to stop.
    for (size_t i = 0; i < n && i < s.objects.size(); ++i) {
        Object* o = s.objects[i].get();
        if (o && !o->destroy_queued_ && !o->awake_pending_ && !f(*o)) return;
    }
}

size_t World::ObjectCount() { return WorldS().live; }

// Counts list entries, not components: one that uses all three hooks counts three times.
// Components still in pending are left out.
size_t World::ComponentCallCount() {
    size_t n = 0;
    for (auto& l : WorldS().lists) {
        for (Component* c : l.items) n += c ? 1 : 0;
        for (Component* c : l.unsorted) n += c ? 1 : 0;
    }
    return n;
}

void World::DestroyAll(bool all) {
    WorldState& s = WorldS();
    // Gathered first, since destroy hooks may create objects and move the vector, or destroy
    // another root. Only the root's persistent_ counts, so a persistent child goes with its
    // non-persistent root.
    std::vector<Ref<Object>> roots;
    for (auto& o : s.objects)
        if (o && !o->transform_.Parent() && !o->awake_pending_ && (all || !o->persistent_))
            roots.emplace_back(o.get());
    for (auto& r : roots)
        if (Object* o = r.get()) DestroyNow(o);
    // Destroy hooks may have queued more.
    ProcessDestroyQueue();
}

// Only the WorldState is exchanged; Time and RoutineScheduler stay shared. Nested scratch worlds
// must end in reverse order, because each one restores the pointer it found.
ScratchWorld::ScratchWorld() : previous_(g_current), own_(new WorldState) {
    g_current = static_cast<WorldState*>(own_);
}

ScratchWorld::~ScratchWorld() {
    // The scratch state must still be current here, since DestroyNow and the list removal reach it
    // through WorldS(). Unlike DestroyAll, this also takes trees that were never awoken.
    WorldState& s = WorldS();
    std::vector<Ref<Object>> roots;
    for (auto& o : s.objects)
        if (o && !o->GetTransform().Parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (Object* o = r.get()) World::DestroyNow(o);
    World::ProcessDestroyQueue();
    g_current = static_cast<WorldState*>(previous_);
    delete static_cast<WorldState*>(own_);
}

void World::ResetForTests() {
    // Comes first because destroy hooks may still queue work, which the clearing below then
    // discards. next_seq is not reset, so numbering runs on.
    DestroyAll(true);
    WorldState& s = WorldS();
    s.start_queue.clear();
    s.delayed_objects.clear();
    s.delayed_components.clear();
    s.systems.clear();
    s.fixed_acc = 0;
    s.fixed_time = 0;
    RoutineScheduler::Clear();
    onEndOfFrame.Clear();
    Time::Reset();
}

}  // namespace engine
