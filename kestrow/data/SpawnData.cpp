#include "kestrow/data/SpawnData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const SpawnData*>& Registry() {
    static std::vector<const SpawnData*> list;
    return list;
}
}  // namespace

void SpawnData::Load(const std::string& folder) {
    Registry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const SpawnData*>(r)) Registry().push_back(d);
}

const SpawnData* SpawnData::Get(std::string_view id) {
    for (const SpawnData* d : Registry())
        if (d->id == id) return d;
    return nullptr;
}

const std::vector<const SpawnData*>& SpawnData::GetAll() { return Registry(); }

}  // namespace Kestrow
