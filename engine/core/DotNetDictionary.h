#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Smallest bucket count a .NET Dictionary uses at or above min: its table of primes, then the
// next prime p with (p - 1) not a multiple of 101, as .NET's HashHelpers picks them.
inline int32_t DotNetPrime(int64_t min) {
    static constexpr int32_t kPrimes[] = {
        3,       7,       11,      17,      23,      29,     37,      47,      59,      71,      89,
        107,     131,     163,     197,     239,     293,    353,     431,     521,     631,     761,
        919,     1103,    1327,    1597,    1931,    2333,   2801,    3371,    4049,    4861,    5839,
        7013,    8419,    10103,   12143,   14591,   17519,  21023,   25229,   30293,   36353,   43627,
        52361,   62851,   75431,   90523,   108631,  130363, 156437,  187751,  225307,  270371,  324449,
        389357,  467237,  560689,  672827,  807403,  968897, 1162687, 1395263, 1674319, 2009191, 2411033,
        2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    for (int32_t p : kPrimes)
        if (p >= min) return p;
    for (int64_t n = min | 1; n < 0x7fffffff; n += 2) {
        bool prime = true;
        for (int64_t d = 3; d * d <= n; d += 2)
            if (n % d == 0) {
                prime = false;
                break;
            }
        if (prime && (n - 1) % 101 != 0) return static_cast<int32_t>(n);
    }
    return 0x7fffffff;
}

// Hash used by DotNetDictionary by default. Strings hash transparently so a lookup by
// string_view or const char* builds no temporary string.
template <class K>
struct DictHash {
    using is_transparent = void;
    size_t operator()(const K& k) const { return std::hash<K>{}(k); }
};
template <>
struct DictHash<std::string> {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class K>
struct DictEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return a == b;
    }
};

// Map that iterates exactly as a .NET Dictionary<K,V> does, because saved files and several
// game rules ("the first stack with room") depend on that order: entries sit in one array in
// insertion order, a removal frees its place, and the next insertion takes the most recently
// freed place (last in, first out) before appending. Overwriting an existing key keeps its place.
//
// It also keeps the two numbers a .NET reader and writer exchange with the map: the bucket count
// (HashSize; 0 until the first insertion, then 3, 7, 17, 37, ... as it grows, kept by Clear) and
// the mutation counter (Version). Lookups go through our own power-of-two hash index, so neither
// number affects speed.
//
// Pointers and references to values stay valid until that key is removed or the map grows.
template <class K, class V, class Hash = DictHash<K>, class Eq = DictEqual<K>>
class DotNetDictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;

    DotNetDictionary() = default;

    // Number of live entries.
    int Count() const { return count_ - free_count_; }
    bool Empty() const { return Count() == 0; }

    template <class Q>
    V* Find(const Q& key) {
        int32_t i = FindIndex(key);
        return i < 0 ? nullptr : &slots_[i]->second;
    }
    template <class Q>
    const V* Find(const Q& key) const {
        int32_t i = FindIndex(key);
        return i < 0 ? nullptr : &slots_[i]->second;
    }
    template <class Q>
    bool Contains(const Q& key) const {
        return FindIndex(key) >= 0;
    }

    // .NET indexer store: overwrites in place, or inserts.
    V& Set(const K& key, V value) {
        ++version_;
        int32_t i = FindIndex(key);
        if (i >= 0) {
            slots_[i]->second = std::move(value);
            return slots_[i]->second;
        }
        return Insert(key, std::move(value));
    }

    // .NET Add: inserts; returns false (and changes nothing) when the key is already there.
    bool Add(const K& key, V value) {
        if (FindIndex(key) >= 0) return false;
        ++version_;
        Insert(key, std::move(value));
        return true;
    }

    // Add for a key the caller knows is absent (a reader that has just looked): no second look.
    V& AddAbsent(const K& key, V value) {
        ++version_;
        return Insert(key, std::move(value));
    }
    // Starts loading the part of the index a later lookup of key will read, so a reader
    // inserting keys in file order overlaps the lookups' cache misses.
    template <class Q>
    void Prefetch(const Q& key) const {
        if (!buckets_.empty()) __builtin_prefetch(&buckets_[Hash{}(key)&mask_]);
    }

    // The value under key, inserting a default one first when absent (counts as a store).
    V& GetOrAdd(const K& key) {
        int32_t i = FindIndex(key);
        if (i >= 0) return slots_[i]->second;
        ++version_;
        return Insert(key, V{});
    }

    template <class Q>
    bool Remove(const Q& key) {
        if (buckets_.empty()) return false;
        size_t h = Hash{}(key);
        int32_t* link = &buckets_[h & mask_];
        while (*link >= 0) {
            int32_t i = *link;
            if (meta_[i].hash == h && Eq{}(slots_[i]->first, key)) {
                *link = meta_[i].next;
                slots_[i].reset();
                meta_[i].next = free_list_;
                free_list_ = i;
                ++free_count_;
                ++version_;
                return true;
            }
            link = &meta_[i].next;
        }
        return false;
    }

    // Empties the map; like .NET it keeps its bucket count, and it counts as a change only when
    // a place was ever used since the last clear (a map emptied by removals still counts).
    void Clear() {
        if (count_ == 0) return;
        ++version_;
        slots_.clear();
        meta_.clear();
        std::fill(buckets_.begin(), buckets_.end(), -1);
        count_ = 0;
        free_list_ = -1;
        free_count_ = 0;
    }

    int32_t HashSize() const { return hash_size_; }
    int32_t Version() const { return version_; }
    void SetVersion(int32_t v) { version_ = v; }
    // Starts an empty, never-filled map at a given .NET bucket count, as a reader restoring a
    // saved map does before re-inserting its pairs.
    void InitHashSize(int32_t hash_size) {
        if (count_ == 0 && hash_size > 0) hash_size_ = hash_size;
    }
    // .NET's constructor with a capacity: the first prime at or above it.
    void Reserve(int32_t capacity) {
        if (count_ == 0 && hash_size_ == 0 && capacity > 0) hash_size_ = GetPrime(capacity);
    }

    // Room for n entries up front, as a reader that knows how many follow wants; the .NET
    // bucket count (which a later save writes back) is left as it is.
    void ReserveEntries(size_t n) {
        slots_.reserve(n);
        meta_.reserve(n);
        if (count_ != 0 || !buckets_.empty()) return;
        size_t want = 8;
        while (want < n * 2) want *= 2;
        buckets_.assign(want, -1);
        mask_ = want - 1;
    }

    // Smallest bucket count .NET uses at or above min.
    static int32_t GetPrime(int32_t min) { return DotNetPrime(min); }

    template <bool Const>
    class Iter {
    public:
        using Owner = std::conditional_t<Const, const DotNetDictionary, DotNetDictionary>;
        using iterator_category = std::forward_iterator_tag;
        using value_type = DotNetDictionary::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;

        Iter() = default;
        Iter(Owner* d, int32_t i) : d_(d), i_(i) { Skip(); }
        reference operator*() const { return *d_->slots_[i_]; }
        pointer operator->() const { return &*d_->slots_[i_]; }
        Iter& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        Iter operator++(int) {
            Iter t = *this;
            ++*this;
            return t;
        }
        bool operator==(const Iter& o) const { return i_ == o.i_; }

    private:
        void Skip() {
            while (i_ < d_->count_ && !d_->slots_[i_]) ++i_;
        }
        Owner* d_ = nullptr;
        int32_t i_ = 0;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    // Walks entries in .NET enumeration order. Do not insert or remove while walking.
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, count_); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count_); }

private:
    struct Meta {
        size_t hash = 0;
        int32_t next = -1;  // chain in the index, or the next free place
    };

    template <class Q>
    int32_t FindIndex(const Q& key) const {
        if (buckets_.empty()) return -1;
        size_t h = Hash{}(key);
        for (int32_t i = buckets_[h & mask_]; i >= 0; i = meta_[i].next)
            if (meta_[i].hash == h && Eq{}(slots_[i]->first, key)) return i;
        return -1;
    }

    V& Insert(const K& key, V&& value) {
        size_t h = Hash{}(key);
        int32_t index;
        if (free_count_ > 0) {
            index = free_list_;
            free_list_ = meta_[index].next;
            --free_count_;
        } else {
            if (hash_size_ == 0)
                hash_size_ = GetPrime(0);
            else if (count_ == hash_size_)
                hash_size_ = GetPrime(2 * count_);
            index = count_++;
            slots_.emplace_back();
            meta_.emplace_back();
            if (static_cast<size_t>(count_) * 2 > buckets_.size()) Rehash();
        }
        slots_[index].emplace(key, std::move(value));
        meta_[index].hash = h;
        int32_t& head = buckets_[h & mask_];
        meta_[index].next = head;
        head = index;
        return slots_[index]->second;
    }

    void Rehash() {
        size_t n = buckets_.empty() ? 8 : buckets_.size() * 2;
        while (n < static_cast<size_t>(count_) * 2) n *= 2;
        buckets_.assign(n, -1);
        mask_ = n - 1;
        for (int32_t i = 0; i < count_; ++i) {
            if (!slots_[i]) continue;  // free places keep their free-list link
            int32_t& head = buckets_[meta_[i].hash & mask_];
            meta_[i].next = head;
            head = i;
        }
    }

    std::vector<std::optional<value_type>> slots_;
    std::vector<Meta> meta_;
    std::vector<int32_t> buckets_;
    size_t mask_ = 0;
    int32_t count_ = 0;  // places used so far, live or free
    int32_t free_list_ = -1;
    int32_t free_count_ = 0;
    int32_t hash_size_ = 0;
    int32_t version_ = 0;
};

}  // namespace engine
