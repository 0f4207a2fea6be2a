/*
 * Gives each object a table slot on construction and puts the slot on a free list on destruction,
 * so the next object reuses it.
 */
#include "engine/core/Trackable.h"

namespace engine {
namespace {
struct Slot {
    Trackable* ptr = nullptr;
    uint32_t generation = 1;
    uint32_t next_free = 0;
};
struct TrackableTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    // Index 0 marks the end of the free list, which works because slot 0 is not handed out.
    uint32_t free_head = 0;
    size_t live = 0;
};
TrackableTable& table() {
    static TrackableTable t;
    return t;
}
}  // namespace

Trackable::Trackable() {
    TrackableTable& t = table();
    if (t.free_head != 0) {
        index_ = t.free_head;
        t.free_head = t.slots[index_].next_free;
    } else {
        index_ = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index_];
    s.ptr = this;
    generation_ = s.generation;
    t.live++;
}

Trackable::~Trackable() {
    TrackableTable& t = table();
    Slot& s = t.slots[index_];
    s.ptr = nullptr;
    // The new generation makes old handles fail in Resolve even after reuse. Zero is skipped on
    // wrap-around because Ref reads it as never set.
    if (++s.generation == 0) s.generation = 1;
    s.next_free = t.free_head;
    t.free_head = index_;
    t.live--;
}

Trackable* Trackable::Resolve(uint32_t index, uint32_t generation) {
    TrackableTable& t = table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.ptr : nullptr;
}

size_t Trackable::LiveCount() { return table().live; }

}  // namespace engine
