/*
 * Keeps the spawn records found by the latest Load, in catalog order, for lookup by id. Records of
 * other types in the folder are skipped.
 */
#include "kestrow/data/SpawnData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const SpawnData*>& SpawnDataRegistry() {
    static std::vector<const SpawnData*> list;
    return list;
}
}  // namespace

void SpawnData::Load(const std::string& folder) {
    SpawnDataRegistry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const SpawnData*>(r)) SpawnDataRegistry().push_back(d);
}

// The first record with the id wins; an unknown id gives null.
const SpawnData* SpawnData::Get(std::string_view id) {
    for (const SpawnData* d : SpawnDataRegistry())
        if (d->id == id) return d;
    return nullptr;
}

const std::vector<const SpawnData*>& SpawnData::GetAll() { return SpawnDataRegistry(); }

}  // namespace Kestrow
