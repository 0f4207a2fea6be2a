#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

// A growable array of plain values for big tables that fill as a stream is read. Places past the end are kept
// zeroed, so adding zeroed places writes nothing. Large arrays are mapped straight from the
// system: fresh pages are zero and cost nothing until used, so a reservation sized from the
// stream's length (more than most streams fill) is free where it is not filled, and they ask
// for large pages, as a page fault per 4 KB costs more than reading the stream.
template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    ZeroedArray() = default;
    ZeroedArray(ZeroedArray&& o) noexcept
        : p_(std::exchange(o.p_, nullptr)),
          size_(std::exchange(o.size_, 0)),
          cap_(std::exchange(o.cap_, 0)) {}
    ZeroedArray& operator=(ZeroedArray&& o) noexcept {
        if (this != &o) {
            Release();
            p_ = std::exchange(o.p_, nullptr);
            size_ = std::exchange(o.size_, 0);
            cap_ = std::exchange(o.cap_, 0);
        }
        return *this;
    }
    ZeroedArray(const ZeroedArray&) = delete;
    ZeroedArray& operator=(const ZeroedArray&) = delete;
    ~ZeroedArray() { Release(); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return p_; }
    const T* data() const { return p_; }
    T& operator[](size_t i) { return p_[i]; }
    const T& operator[](size_t i) const { return p_[i]; }
    T& back() { return p_[size_ - 1]; }
    T* begin() { return p_; }
    T* end() { return p_ + size_; }
    const T* begin() const { return p_; }
    const T* end() const { return p_ + size_; }

    void reserve(size_t n) {
        if (n > cap_) Grow(n);
    }
    void push_back(const T& v) {
        if (size_ == cap_) [[unlikely]]
            Grow(size_ + 1);
        std::memcpy(static_cast<void*>(p_ + size_), &v, sizeof(T));
        ++size_;
    }
    // n more places, all bytes zero.
    void AppendZeroed(size_t n) {
        if (cap_ - size_ < n) [[unlikely]]
            Grow(size_ + n);
        size_ += n;
    }
    void Append(const T* from, size_t n) {
        if (cap_ - size_ < n) [[unlikely]]
            Grow(size_ + n);
        if (n) std::memcpy(static_cast<void*>(p_ + size_), from, n * sizeof(T));
        size_ += n;
    }
    void Truncate(size_t n) {
        if (n >= size_) return;
        std::memset(static_cast<void*>(p_ + n), 0, (size_ - n) * sizeof(T));
        size_ = n;
    }

private:
    static constexpr size_t kLargePage = size_t{2} << 20;
    static constexpr size_t kMapped = size_t{1} << 20;  // arrays of this many bytes or more are mapped

    static size_t MappedBytes(size_t cap) {
        size_t bytes = cap * sizeof(T);
        return bytes < kMapped ? 0 : (bytes + kLargePage - 1) / kLargePage * kLargePage;
    }

    void Grow(size_t want) {
        if (want > (SIZE_MAX / 2) / sizeof(T)) throw std::bad_alloc();
        size_t cap = std::max<size_t>({want, cap_ * 2, 16});
        T* p;
        if (size_t bytes = MappedBytes(cap)) {
            // Over-map by one large page and trim, so the array starts on a large-page boundary.
            void* m = ::mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                             -1, 0);
            if (m == MAP_FAILED) throw std::bad_alloc();
            uintptr_t start = reinterpret_cast<uintptr_t>(m);
            uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
            if (aligned > start) ::munmap(m, aligned - start);
            if (size_t tail = kLargePage - (aligned - start))
                ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
#ifdef MADV_HUGEPAGE
            ::madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
#endif
            p = reinterpret_cast<T*>(aligned);
            cap = bytes / sizeof(T);
        } else {
            p = static_cast<T*>(std::calloc(cap, sizeof(T)));
            if (!p) throw std::bad_alloc();
        }
        if (size_) std::memcpy(static_cast<void*>(p), p_, size_ * sizeof(T));
        Release();
        p_ = p;
        cap_ = cap;
    }
    void Release() {
        if (!p_) return;
        if (size_t bytes = MappedBytes(cap_))
            ::munmap(p_, bytes);
        else
            std::free(p_);
        p_ = nullptr;
        cap_ = 0;
    }

    T* p_ = nullptr;
    size_t size_ = 0;
    size_t cap_ = 0;
};

}  // namespace engine
