#pragma once
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace Kestrow {

class Selectable;

// Uniform grid over the active selectables (x and z; height is ignored when binning). Entries
// are keyed by their place in the active set, and a query keeps the candidate with the smallest
// (distance, place) pair, so it returns exactly what a scan of the active set in order returns,
// ties included. Cells are visited in rings around the query point until no unvisited cell can
// hold anything as close as the best so far.
class SelectableIndex {
public:
    static SelectableIndex& Get();

    void Insert(Selectable* s);
    void Remove(Selectable* s);
    void Clear();
    // Re-bins entries whose object moved since they were binned (static objects never move).
    void Refresh();
    // Re-bins one entry now (its colliders may have changed shape since it was binned).
    void Rebin(Selectable* s);

    // Cell edge in world units; changing it re-bins everything.
    void SetCellSize(float size);
    float CellSize() const { return cell_; }

    // The best candidate by rank(s) (a distance, or a negative value to skip it) that is < range.
    template <class Rank>
    Selectable* Nearest(engine::Vec3 pos, float range, Rank&& rank);

    size_t EntryCount() const { return count_; }

private:
    struct Entry {
        Selectable* s = nullptr;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells covered, inclusive
        uint64_t version = 0;                  // summed transform versions when binned
        uint32_t stamp = 0;
        bool big = false;  // too many cells: kept in big_ instead
        bool moves = true;
        bool pending = false;  // a collider had no bounds yet: re-binned once it has them
    };
    static uint64_t Key(int x, int z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }
    int CellOf(float v) const;
    void Bin(int slot);
    void Unbin(int slot);
    uint64_t VersionOf(const Selectable* s) const;
    static bool BoundsKnown(const Selectable* s);
    void RefreshPending();
    void RefreshIfNeeded();
    void Watch(int slot, bool on);

    float cell_ = 4.0f;
    std::vector<Entry> entries_;  // by active slot
    std::unordered_map<uint64_t, std::vector<int>> cells_;
    std::vector<int> big_;
    std::vector<int> pending_;  // slots binned before all their colliders existed in physics
    std::vector<int> waiting_;  // scratch for RefreshPending
    // Transforms changed since the last refresh, and the entries riding on each: a refresh
    // looks at those only, not at every entry that could move.
    std::vector<engine::Transform*> moved_;
    std::unordered_map<const engine::Transform*, std::vector<int>> watch_;
    size_t count_ = 0;
    uint32_t stamp_ = 0;
    uint64_t seen_latest_ = 0;
    int min_x_ = 0, min_z_ = 0, max_x_ = -1, max_z_ = -1;  // extent of binned cells
};

template <class Rank>
Selectable* SelectableIndex::Nearest(engine::Vec3 pos, float range, Rank&& rank) {
    RefreshIfNeeded();
    Selectable* best = nullptr;
    int best_slot = 0;
    float best_d = range;
    if (++stamp_ == 0) {
        for (Entry& e : entries_) e.stamp = 0;
        stamp_ = 1;
    }
    auto consider = [&](int slot) {
        Entry& e = entries_[slot];
        if (e.stamp == stamp_ || !e.s) return;
        e.stamp = stamp_;
        float d = rank(e.s);
        if (d < 0) return;
        if (d < best_d || (best && d == best_d && slot < best_slot)) {
            best = e.s;
            best_d = d;
            best_slot = slot;
        }
    };
    for (int slot : big_) consider(slot);
    if (max_x_ < min_x_) return best;
    const int cx = CellOf(pos.x), cz = CellOf(pos.z);
    // Rings nearer than the binned extent are empty; the furthest ring still touching it ends the walk.
    const int first = std::max({min_x_ - cx, cx - max_x_, min_z_ - cz, cz - max_z_, 0});
    const int reach = std::max({cx - min_x_, max_x_ - cx, cz - min_z_, max_z_ - cz, 0});
    auto visit = [&](int x, int z) {
        auto it = cells_.find(Key(x, z));
        if (it == cells_.end()) return;
        for (int slot : it->second) consider(slot);
    };
    for (int k = first; k <= reach; ++k) {
        // Every cell of ring k lies at least (k - 1) cells away in x or z.
        float lower = k <= 1 ? 0.0f : static_cast<float>(k - 1) * cell_;
        if (lower > best_d) break;
        if (k == 0) {
            visit(cx, cz);
            continue;
        }
        const int xa = std::max(cx - k, min_x_), xb = std::min(cx + k, max_x_);
        const int za = std::max(cz - k + 1, min_z_), zb = std::min(cz + k - 1, max_z_);
        for (int z : {cz - k, cz + k})
            if (z >= min_z_ && z <= max_z_)
                for (int x = xa; x <= xb; ++x) visit(x, z);
        for (int x : {cx - k, cx + k})
            if (x >= min_x_ && x <= max_x_)
                for (int z = za; z <= zb; ++z) visit(x, z);
    }
    return best;
}

}  // namespace Kestrow
