#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Every live instance of a kind, in the order they joined. Walks follow the rule of the
// world's call lists: a walk visits the entries present when it began; an entry that leaves
// during a walk is skipped at once (its place is a hole, compacted after the outermost walk);
// one that joins during a walk waits in a side list and is visible to the next walk.
//
// An instance joins through a Membership it holds as a member, so it can never stay listed
// after it is gone: the membership leaves when its owner is destroyed, hook or no hook.
template <class T>
class Registry {
    struct Entry;

public:
    class Membership {
    public:
        Membership() = default;
        Membership(const Membership&) = delete;
        Membership& operator=(const Membership&) = delete;
        ~Membership() { Leave(); }

        // Joining twice keeps the first place.
        void Join(Registry& r, T* self) {
            if (reg_) return;
            reg_ = &r;
            r.Add(Entry{self, this});
        }
        void Leave() {
            if (reg_) reg_->Remove(this);
            reg_ = nullptr;
        }
        bool Joined() const { return reg_ != nullptr; }

    private:
        friend class Registry;
        Registry* reg_ = nullptr;
        size_t index_ = 0;  // place in items_, or kWaiting
    };

    // A walk in progress: range-for over it, or index it. Hold it no longer than the walk.
    class Walk {
    public:
        class iterator {
        public:
            using value_type = T*;
            using difference_type = std::ptrdiff_t;
            iterator() = default;
            T* operator*() const { return r_->items_[i_].item; }
            iterator& operator++() {
                ++i_;
                Skip();
                return *this;
            }
            iterator operator++(int) {
                iterator old = *this;
                ++*this;
                return old;
            }
            bool operator==(const iterator& o) const { return i_ == o.i_; }

        private:
            friend class Walk;
            iterator(const Registry* r, size_t i, size_t end) : r_(r), i_(i), end_(end) { Skip(); }
            void Skip() {
                while (i_ < end_ && !r_->items_[i_].item) ++i_;
            }
            const Registry* r_ = nullptr;
            size_t i_ = 0, end_ = 0;
        };

        explicit Walk(Registry& r) : r_(r) { r_.BeginWalk(); }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        ~Walk() { r_.EndWalk(); }

        iterator begin() const { return iterator(&r_, 0, r_.items_.size()); }
        iterator end() const { return iterator(&r_, r_.items_.size(), r_.items_.size()); }
        // Entries this walk still visits (those left during it excepted).
        size_t size() const { return r_.items_.size() - r_.holes_; }
        bool empty() const { return size() == 0; }
        // The i-th entry this walk visits.
        T* operator[](size_t i) const {
            if (r_.holes_ == 0) return r_.items_[i].item;
            for (T* t : *this)
                if (i-- == 0) return t;
            return nullptr;
        }
        std::vector<T*> ToVector() const {
            std::vector<T*> out;
            out.reserve(size());
            for (T* t : *this) out.push_back(t);
            return out;
        }

    private:
        Registry& r_;
    };

    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    ~Registry() {
        for (Entry& e : items_)
            if (e.item) e.member->reg_ = nullptr;
        for (Entry& e : waiting_) e.member->reg_ = nullptr;
    }

    Walk All() { return Walk(*this); }
    // The first entry that pred accepts, or null.
    template <class Pred>
    T* Find(Pred&& pred) {
        for (T* t : All())
            if (pred(t)) return t;
        return nullptr;
    }
    template <class Pred>
    int CountIf(Pred&& pred) {
        int n = 0;
        for (T* t : All()) n += pred(t) ? 1 : 0;
        return n;
    }
    template <class Pred>
    std::vector<T*> Filter(Pred&& pred) {
        std::vector<T*> out;
        for (T* t : All())
            if (pred(t)) out.push_back(t);
        return out;
    }
    // Every joined entry, those waiting for the next walk included.
    size_t Count() const { return items_.size() - holes_ + waiting_.size(); }

private:
    static constexpr size_t kWaiting = SIZE_MAX;
    struct Entry {
        T* item;
        Membership* member;
    };

    void Add(Entry e) {
        if (depth_ > 0) {
            e.member->index_ = kWaiting;
            waiting_.push_back(e);
            return;
        }
        e.member->index_ = items_.size();
        items_.push_back(e);
    }
    void Remove(Membership* m) {
        if (m->index_ == kWaiting) {
            std::erase_if(waiting_, [m](const Entry& e) { return e.member == m; });
            return;
        }
        items_[m->index_] = Entry{nullptr, nullptr};
        ++holes_;
        if (depth_ > 0) return;
        while (!items_.empty() && !items_.back().item) {
            items_.pop_back();
            --holes_;
        }
        // Holes at rest are compacted in bulk, so tearing down many entries stays linear.
        if (holes_ * 2 > items_.size()) Compact();
    }
    void BeginWalk() {
        if (depth_++ == 0) Compact();
    }
    void EndWalk() {
        if (--depth_ > 0) return;
        Compact();
        for (Entry& e : waiting_) {
            e.member->index_ = items_.size();
            items_.push_back(e);
        }
        waiting_.clear();
    }
    void Compact() {
        if (holes_ == 0) return;
        size_t w = 0;
        for (Entry& e : items_)
            if (e.item) {
                e.member->index_ = w;
                items_[w++] = e;
            }
        items_.resize(w);
        holes_ = 0;
    }

    std::vector<Entry> items_;
    std::vector<Entry> waiting_;
    size_t holes_ = 0;
    int depth_ = 0;
};

}  // namespace engine
