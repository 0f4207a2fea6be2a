/*
 * Works out how much heat reaches a point. Awake gives a source its order number and joins it to
 * the registry; enabling it bins it into the grid, and disabling or destroying it takes it out.
 * BlendAt first brings the grid up to date, then takes candidates from one cell and the big list,
 * tests each with Reaches and sums them by order number. BlendByScan makes the same sum from the
 * registry alone, so a change to the test or the order has to keep both in step.
 */
#include "kestrow/world/HeatSource.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "kestrow/world/Buildable.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(HeatSource);

namespace {

engine::Registry<HeatSource>& HeatSourceList() {
    static engine::Registry<HeatSource> list;
    return list;
}

uint64_t g_next_order = 0;

}  // namespace

class HeatSourceGrid {
public:
    // Never destroyed: sources still alive at exit leave it from their destructors.
    static HeatSourceGrid& Get() {
        static HeatSourceGrid* grid = new HeatSourceGrid;
        return *grid;
    }

    void Insert(HeatSource* s) {
        // A source holds one slot at most, so inserting one that is already binned changes
        // nothing.
        if (s->slot_ >= 0) return;
        int slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
        } else {
            slot = static_cast<int>(entries_.size());
            entries_.emplace_back();
        }
        entries_[slot] = Entry{s};
        s->slot_ = slot;
        Bin(slot);
    }

    void Remove(HeatSource* s) {
        int slot = s->slot_;
        // OnDisable, OnDestroy and the destructor all end up here, so a source that has already
        // left must fall through without touching a slot that another may now hold.
        if (slot < 0 || slot >= static_cast<int>(entries_.size()) || entries_[slot].s != s) return;
        // Has to run before the entry is cleared, because Unbin reads from it which cells to
        // leave.
        Unbin(slot);
        entries_[slot] = Entry{};
        free_.push_back(slot);
        s->slot_ = -1;
    }

    void Rebin(HeatSource* s) {
        if (s->slot_ < 0) return;
        Unbin(s->slot_);
        Bin(s->slot_);
    }

    HeatSource::Blend BlendAt(const engine::Vec3& pos) {
        Refresh();
        found_.clear();
        auto consider = [&](int slot) {
            HeatSource* s = entries_[slot].s;
            if (s && s->Reaches(pos)) found_.push_back(s);
        };
        // A source sits either in big_ or in the cells, so none is found twice.
        for (int slot : big_) consider(slot);
        if (auto it = cells_.find(Key(CellOf(pos.x), CellOf(pos.z))); it != cells_.end())
            for (int slot : it->second) consider(slot);
        // Cell lists lose their order as sources leave, and float sums depend on order, so the
        // sort keeps this equal to BlendByScan.
        std::sort(found_.begin(), found_.end(),
                  [](const HeatSource* a, const HeatSource* b) { return a->Order() < b->Order(); });
        // Heat 50 at weight 1 and heat 20 at weight 2 give sum 90 and weight 3, a blend of 30.
        // With nothing in reach weight stays 0, so check it before dividing.
        HeatSource::Blend b;
        for (const HeatSource* s : found_) {
            b.sum += s->heat * s->heat_weight;
            b.weight += s->heat_weight;
            ++b.count;
        }
        return b;
    }

private:
    struct Entry {
        HeatSource* s = nullptr;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        uint64_t version = 0;
        float range = 0;
        bool big = false;
        bool moves = true;
    };
    static constexpr float kCell = 8.0f;
    // At the origin a range of 120 spans 31 × 31 = 961 cells and is binned, while 128 spans 33 ×
    // 33 = 1089 and goes to big_.
    static constexpr int64_t kMaxCells = 1024;

    // Each index passes through uint32_t so that a negative z does not sign-extend over the x
    // half.
    static uint64_t Key(int x, int z) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
    }
    // Floor rather than truncation puts -0.5 in cell -1 instead of sharing cell 0; the clamp keeps
    // huge values within int for the cast.
    static int CellOf(float v) {
        float c = std::floor(v / kCell);
        return static_cast<int>(std::clamp(c, -1.0e9f, 1.0e9f));
    }

    void Bin(int slot) {
        Entry& e = entries_[slot];
        const engine::Transform& t = e.s->GetTransform();
        engine::Vec3 p = t.Position();
        e.version = t.Version();
        e.range = e.s->heat_range;
        e.moves = !e.s->GetObject()->is_static;
        // A negative range counts as 0 here, so the rectangle never turns inside out.
        float r = std::max(e.range, 0.0f);
        // At x = 3 with range 5 the reach runs from -2 to 8, which is cells -1 to 1.
        e.x0 = CellOf(p.x - r);
        e.x1 = CellOf(p.x + r);
        e.z0 = CellOf(p.z - r);
        e.z1 = CellOf(p.z + r);
        int64_t cells = (static_cast<int64_t>(e.x1) - e.x0 + 1) * (static_cast<int64_t>(e.z1) - e.z0 + 1);
        // A huge or non-finite reach is checked on every query instead of filling the map.
        e.big = !std::isfinite(r) || !std::isfinite(p.x) || !std::isfinite(p.z) || cells > kMaxCells;
        if (e.big) {
            big_.push_back(slot);
            return;
        }
        for (int x = e.x0; x <= e.x1; ++x)
            for (int z = e.z0; z <= e.z1; ++z) cells_[Key(x, z)].push_back(slot);
    }

    // Works from the rectangle and big flag stored by Bin, not from the current position, so a
    // source that has moved still leaves the cells it was put in.
    void Unbin(int slot) {
        Entry& e = entries_[slot];
        auto drop = [slot](std::vector<int>& v) {
            auto it = std::find(v.begin(), v.end(), slot);
            if (it != v.end()) {
                *it = v.back();
                v.pop_back();
            }
        };
        if (e.big) {
            drop(big_);
            return;
        }
        for (int x = e.x0; x <= e.x1; ++x)
            for (int z = e.z0; z <= e.z1; ++z) {
                auto it = cells_.find(Key(x, z));
                if (it == cells_.end()) continue;
                drop(it->second);
                // Dropping empty cells keeps the map from growing along the path of a moving
                // source.
                if (it->second.empty()) cells_.erase(it);
            }
    }

    // Only when some transform changed anywhere; static sources are binned once.
    void Refresh() {
        uint64_t latest = engine::Transform::LatestVersion();
        if (latest == seen_latest_) return;
        for (size_t slot = 0; slot < entries_.size(); ++slot) {
            Entry& e = entries_[slot];
            if (!e.s || !e.moves) continue;
            // A moving source's new range is noticed here too, but only after some transform has
            // changed; Rebin applies it at once.
            if (e.s->GetTransform().Version() == e.version && e.s->heat_range == e.range) continue;
            Unbin(static_cast<int>(slot));
            Bin(static_cast<int>(slot));
        }
        seen_latest_ = latest;
    }

    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::unordered_map<uint64_t, std::vector<int>> cells_;
    std::vector<int> big_;
    std::vector<HeatSource*> found_;
    uint64_t seen_latest_ = 0;
};

HeatSource::~HeatSource() { HeatSourceGrid::Get().Remove(this); }

void HeatSource::Reflect(engine::TypeBuilder& t) {
    t.Field("heat", &HeatSource::heat)
        .Field("heat_weight", &HeatSource::heat_weight)
        .Field("heat_range", &HeatSource::heat_range);
}

void HeatSource::Awake() {
    // Numbered in the same step as it joins, so order numbers follow join order.
    order_ = ++g_next_order;
    registered_.Join(HeatSourceList(), this);
}

void HeatSource::OnEnable() { HeatSourceGrid::Get().Insert(this); }
void HeatSource::OnDisable() { HeatSourceGrid::Get().Remove(this); }

void HeatSource::OnDestroy() {
    HeatSourceGrid::Get().Remove(this);
    registered_.Leave();
}

void HeatSource::Rebin() { HeatSourceGrid::Get().Rebin(this); }

engine::Registry<HeatSource>::Walk HeatSource::GetAll() { return HeatSourceList().All(); }

// Measures in three dimensions, so a source in the right cell but far above or below is still
// refused. A range of 0 reaches nothing.
bool HeatSource::Reaches(const engine::Vec3& pos) const {
    return IsActiveAndEnabled() && engine::math::Distance(GetTransform().Position(), pos) < heat_range &&
           !Buildable::IsPreview(GetObject());
}

HeatSource* HeatSource::GetNearest(const engine::Vec3& pos, float range) {
    HeatSource* best = nullptr;
    float best_d = range;
    for (HeatSource* s : GetAll()) {
        if (!s->IsActiveAndEnabled() || Buildable::IsPreview(s->GetObject())) continue;
        float d = engine::math::Distance(s->GetTransform().Position(), pos);
        if (d < best_d) {
            best = s;
            best_d = d;
        }
    }
    return best;
}

HeatSource::Blend HeatSource::BlendAt(const engine::Vec3& pos) { return HeatSourceGrid::Get().BlendAt(pos); }

HeatSource::Blend HeatSource::BlendByScan(const engine::Vec3& pos) {
    Blend b;
    for (HeatSource* s : GetAll()) {
        if (!s->Reaches(pos)) continue;
        b.sum += s->heat * s->heat_weight;
        b.weight += s->heat_weight;
        ++b.count;
    }
    return b;
}

}  // namespace Kestrow
