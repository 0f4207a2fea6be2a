/*
 * Keeps the grid behind the nearest queries in step with the active set. Insert files a selectable
 * under its active slot, bins it into the cells its reach box covers and watches its transforms.
 * Each query first calls RefreshIfNeeded, which re-bins waiting entries and those whose logged
 * transforms changed. Unbin relies on the cell range stored by the last Bin, so a move is always
 * Unbin, then Bin.
 */
#include "kestrow/world/SelectableIndex.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
// An entry covering more cells than this is checked by every query instead (big water planes).
constexpr int kMaxCells = 64;
}  // namespace

SelectableIndex& SelectableIndex::Get() {
    static SelectableIndex index;
    return index;
}

// Floors rather than truncates, so with 4-unit cells -0.5 lands in cell -1, not 0. The clamp keeps
// the float-to-int cast in range.
int SelectableIndex::CellOf(float v) const {
    float c = std::floor(v / cell_);
    if (!(c > -1e9f)) return -1000000000;  // NaN or far below: one edge cell
    if (c > 1e9f) return 1000000000;
    return static_cast<int>(c);
}

// Adding the collider transforms makes a moved collider count as a change even when the object's
// own transform stayed put.
uint64_t SelectableIndex::VersionOf(const Selectable* s) const {
    uint64_t v = s->GetTransform().Version();
    for (const auto& c : s->colliders_)
        if (const engine::Collider* col = c.get()) v += col->GetTransform().Version();
    return v;
}

bool SelectableIndex::BoundsKnown(const Selectable* s) {
    // A collider that has not run its creation step reports a point; its real box comes later.
    for (const auto& c : s->colliders_)
        if (const engine::Collider* col = c.get(); col && !col->Id()) return false;
    return true;
}

void SelectableIndex::Bin(int slot) {
    Entry& e = entries_[slot];
    // A waiting entry is still binned by its provisional box, so queries can find it meanwhile.
    e.pending = !BoundsKnown(e.s);
    if (e.pending) pending_.push_back(slot);
    engine::Vec3 lo, hi;
    e.s->ReachBounds(lo, hi);
    e.x0 = CellOf(lo.x);
    e.z0 = CellOf(lo.z);
    e.x1 = CellOf(hi.x);
    e.z1 = CellOf(hi.z);
    e.version = VersionOf(e.s);
    e.moves = !e.s->GetObject()->is_static;
    // Widened to 64 bits because clamped cells can span two billion per axis. A box from 0 to 10
    // on both axes covers cells 0 to 2, so 9 cells.
    int64_t cells = (static_cast<int64_t>(e.x1) - e.x0 + 1) * (static_cast<int64_t>(e.z1) - e.z0 + 1);
    e.big = cells > kMaxCells || cells <= 0;
    if (e.big) {
        big_.push_back(slot);
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) cells_[Key(x, z)].push_back(slot);
    // An empty extent has max below min, so the minimums must be settled before the maximums are
    // raised. Unbin never shrinks the extent.
    min_x_ = max_x_ < min_x_ ? e.x0 : std::min(min_x_, e.x0);
    min_z_ = max_z_ < min_z_ ? e.z0 : std::min(min_z_, e.z0);
    max_x_ = std::max(max_x_, e.x1);
    max_z_ = std::max(max_z_, e.z1);
}

void SelectableIndex::Unbin(int slot) {
    Entry& e = entries_[slot];
    if (e.pending) {
        std::erase(pending_, slot);
        e.pending = false;
    }
    if (e.big) {
        std::erase(big_, slot);
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) {
            auto it = cells_.find(Key(x, z));
            if (it == cells_.end()) continue;
            auto& v = it->second;
            for (size_t i = 0; i < v.size(); ++i)
                if (v[i] == slot) {
                    // Order inside a cell is free to change, since Nearest settles ties by slot.
                    v[i] = v.back();
                    v.pop_back();
                    break;
                }
            if (v.empty()) cells_.erase(it);
        }
}

void SelectableIndex::Insert(Selectable* s) {
    int slot = s->ActiveSlot();
    if (!s || slot < 0) return;
    if (static_cast<size_t>(slot) >= entries_.size()) entries_.resize(slot + 1);
    if (entries_[slot].s) Remove(entries_[slot].s);
    entries_[slot].s = s;
    // Nearest never runs with stamp 0, so a new entry counts as not yet visited.
    entries_[slot].stamp = 0;
    engine::Transform::AddChangeLog(&moved_);
    Bin(slot);
    Watch(slot, true);
    ++count_;
}

void SelectableIndex::Watch(int slot, bool on) {
    const Selectable* s = entries_[slot].s;
    // Colliders often share the object's transform; listing each transform once keeps a slot from
    // being watched twice under it.
    std::vector<const engine::Transform*> ts{&s->GetTransform()};
    for (const auto& c : s->colliders_)
        if (const engine::Collider* col = c.get();
            col && std::find(ts.begin(), ts.end(), &col->GetTransform()) == ts.end())
            ts.push_back(&col->GetTransform());
    for (const engine::Transform* t : ts) {
        if (on) {
            watch_[t].push_back(slot);
            continue;
        }
        auto it = watch_.find(t);
        if (it == watch_.end()) continue;
        std::erase(it->second, slot);
        if (it->second.empty()) watch_.erase(it);
    }
}

void SelectableIndex::Remove(Selectable* s) {
    int slot = s ? s->ActiveSlot() : -1;
    if (slot < 0 || static_cast<size_t>(slot) >= entries_.size() || entries_[slot].s != s) return;
    Unbin(slot);
    // Must run before the entry is reset, because Watch reads the selectable from it.
    Watch(slot, false);
    entries_[slot] = Entry{};
    --count_;
}

void SelectableIndex::Clear() {
    entries_.clear();
    cells_.clear();
    big_.clear();
    pending_.clear();
    moved_.clear();
    watch_.clear();
    count_ = 0;
    min_x_ = min_z_ = 0;
    // Max below min marks the extent as empty, which Bin and Nearest both test.
    max_x_ = max_z_ = -1;
    seen_latest_ = 0;
}

void SelectableIndex::Refresh() {
    for (size_t slot = 0; slot < entries_.size(); ++slot) {
        Entry& e = entries_[slot];
        if (!e.s || !e.moves) continue;
        if (VersionOf(e.s) == e.version) continue;
        Unbin(static_cast<int>(slot));
        Bin(static_cast<int>(slot));
    }
    seen_latest_ = engine::Transform::LatestVersion();
}

// Transform versions don't reveal a changed collider shape, so this re-bins without comparing
// them.
void SelectableIndex::Rebin(Selectable* s) {
    int slot = s ? s->ActiveSlot() : -1;
    if (slot < 0 || static_cast<size_t>(slot) >= entries_.size() || entries_[slot].s != s) return;
    Unbin(slot);
    Bin(slot);
}

void SelectableIndex::RefreshPending() {
    // Walk a swapped-out list: Bin adds entries that still wait back to pending_.
    waiting_.swap(pending_);
    for (int slot : waiting_) {
        Entry& e = entries_[slot];
        if (!e.s || !e.pending) continue;
        if (!BoundsKnown(e.s)) {
            pending_.push_back(slot);
            continue;
        }
        // The swap already took this slot out of pending_, so clearing the flag spares Unbin a
        // pointless search.
        e.pending = false;
        Unbin(slot);
        Bin(slot);
    }
    waiting_.clear();
}

void SelectableIndex::RefreshIfNeeded() {
    // Done before the version check, so waiting entries are retried even when no transform has
    // changed.
    if (!pending_.empty()) RefreshPending();
    // Nothing moved anywhere since the last check: every entry is still where it was binned.
    if (engine::Transform::LatestVersion() == seen_latest_) return;
    // With 100 entries the full pass starts above 4496 logged changes.
    if (moved_.size() > 4 * count_ + 4096 || (!moved_.empty() && !moved_.front())) {
        Refresh();  // a log nobody drained for long: one full pass instead
    } else {
        // Only addresses are matched: a logged transform may have died since.
        for (const engine::Transform* t : moved_) {
            auto it = watch_.find(t);
            if (it == watch_.end()) continue;
            for (int slot : it->second) {
                Entry& e = entries_[slot];
                // Bin stores the new version, so a transform logged twice re-bins its entries
                // once. Neither Unbin nor Bin touches watch_, which keeps this loop valid.
                if (!e.s || !e.moves || VersionOf(e.s) == e.version) continue;
                Unbin(slot);
                Bin(slot);
            }
        }
        seen_latest_ = engine::Transform::LatestVersion();
    }
    moved_.clear();
}

void SelectableIndex::SetCellSize(float size) {
    // Written as a negation so that NaN is refused too.
    if (!(size > 0.01f)) return;
    cell_ = size;
    // Gathered before Clear empties the entries; Insert then recomputes every cell range at the
    // new size.
    std::vector<Selectable*> all;
    for (Entry& e : entries_)
        if (e.s) all.push_back(e.s);
    Clear();
    for (Selectable* s : all) Insert(s);
}

}  // namespace Kestrow
