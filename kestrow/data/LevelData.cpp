/*
 * Keeps every loaded level record in one flat list and answers track questions by scanning it.
 * Records of different tracks may be mixed and in any order, because each search filters by id and
 * compares level numbers instead of positions. GetMaxLevel is the common fallback of the other two
 * lookups.
 */
#include "kestrow/data/LevelData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const LevelData*>& LevelDataRegistry() {
    static std::vector<const LevelData*> list;
    return list;
}
}  // namespace

void LevelData::Load(const std::string& folder) {
    LevelDataRegistry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const LevelData*>(r)) LevelDataRegistry().push_back(d);
}

const std::vector<const LevelData*>& LevelData::GetAll() { return LevelDataRegistry(); }

const LevelData* LevelData::GetLevel(std::string_view id, int level) {
    for (const LevelData* d : LevelDataRegistry())
        if (d->id == id && d->level == level) return d;
    return GetMaxLevel(id);
}

const LevelData* LevelData::GetMaxLevel(std::string_view id) {
    const LevelData* best = nullptr;
    for (const LevelData* d : LevelDataRegistry())
        if (d->id == id && (!best || d->level > best->level)) best = d;
    return best;
}

// With levels 1, 2 and 3 requiring 0, 100 and 250, an xp of 120 stops at level 2, since 100 <= 120
// < 250. An xp of 300 matches no range, so GetMaxLevel supplies level 3.
const LevelData* LevelData::GetLevelByXP(std::string_view id, int xp) {
    for (const LevelData* d : LevelDataRegistry()) {
        if (d->id != id) continue;
        // GetLevel falls back to the highest level, so the last level never qualifies here.
        const LevelData* next = GetLevel(id, d->level + 1);
        if (next && d->xp_required <= xp && next->xp_required > xp) return d;
    }
    return GetMaxLevel(id);
}

}  // namespace Kestrow
