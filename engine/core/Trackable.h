#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// Base of everything that can die while others still point at it. Each one owns a slot
// in a handle table; the slot's generation changes when it dies, so Ref<T> can tell.
class Trackable {
public:
    Trackable();
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable();

    uint32_t HandleIndex() const { return index_; }
    uint32_t HandleGeneration() const { return generation_; }

    // Resolves a handle; null when the slot's owner has died since.
    static Trackable* Resolve(uint32_t index, uint32_t generation);
    static size_t LiveCount();

private:
    uint32_t index_;
    uint32_t generation_;
};

// A weak handle: reads as null once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) {
            const Trackable* t = p;
            index_ = t->HandleIndex();
            generation_ = t->HandleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Trackable::Resolve(index_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { index_ = generation_ = 0; }
    // True when it once pointed at something that has since died.
    bool IsDead() const { return generation_ != 0 && get() == nullptr; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;  // 0 means "never set"
};

}  // namespace engine
