#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Trackable.h"

namespace engine {

// A multicast callback list. Raising walks a snapshot of the subscribers present when the
// raise began: removals during the raise take effect at once, additions wait for the next.
// A subscriber added with an owner is skipped and dropped once that owner has died.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;
    using Id = uint64_t;

    Id Add(Fn fn) { return AddImpl(std::move(fn), 0, 0); }
    Id Add(const Trackable* owner, Fn fn) {
        return AddImpl(std::move(fn), owner->HandleIndex(), owner->HandleGeneration());
    }
    void Remove(Id id) {
        for (auto& e : entries_)
            if (e.id == id) {
                e.fn = nullptr;
                dirty_ = true;
            }
        if (depth_ == 0) Compact();
    }
    void Clear() {
        for (auto& e : entries_) e.fn = nullptr;
        dirty_ = true;
        if (depth_ == 0) Compact();
    }
    bool Empty() const {
        for (const auto& e : entries_)
            if (e.fn) return false;
        return true;
    }
    size_t Count() const {
        size_t n = 0;
        for (const auto& e : entries_) n += e.fn ? 1 : 0;
        return n;
    }

    void operator()(Args... args) { Invoke(args...); }
    void Invoke(Args... args) {
        size_t n = entries_.size();
        depth_++;
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            if (!e.fn) continue;
            if (e.owner_gen != 0 && !Trackable::Resolve(e.owner_index, e.owner_gen)) {
                e.fn = nullptr;
                dirty_ = true;
                continue;
            }
            Fn fn = e.fn;  // the entry may move if a callback adds subscribers
            fn(args...);
        }
        depth_--;
        if (depth_ == 0 && dirty_) Compact();
    }

private:
    struct Entry {
        Id id;
        Fn fn;
        uint32_t owner_index, owner_gen;
    };
    Id AddImpl(Fn fn, uint32_t oi, uint32_t og) {
        Id id = ++next_id_;
        entries_.push_back(Entry{id, std::move(fn), oi, og});
        return id;
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
        dirty_ = false;
    }
    std::vector<Entry> entries_;
    Id next_id_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
