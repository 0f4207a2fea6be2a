/*
 * Collects the constructions among a folder's catalog records into one shared list, which Load
 * must fill before lookups can find anything.
 */
#include "kestrow/data/ConstructionData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const ConstructionData*>& ConstructionDataRegistry() {
    static std::vector<const ConstructionData*> list;
    return list;
}
}  // namespace

void ConstructionData::Load(const std::string& folder) {
    ConstructionDataRegistry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const ConstructionData*>(r)) ConstructionDataRegistry().push_back(d);
}

// Scans in load order and returns the first match, so with duplicate ids the earliest record wins;
// null when nothing matches.
const ConstructionData* ConstructionData::Get(std::string_view construction_id) {
    for (const ConstructionData* d : ConstructionDataRegistry())
        if (d->id == construction_id) return d;
    return nullptr;
}

const std::vector<const ConstructionData*>& ConstructionData::GetAll() { return ConstructionDataRegistry(); }

}  // namespace Kestrow
