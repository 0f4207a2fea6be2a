#include "kestrow/data/ConstructionData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const ConstructionData*>& Registry() {
    static std::vector<const ConstructionData*> list;
    return list;
}
}  // namespace

void ConstructionData::Load(const std::string& folder) {
    Registry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const ConstructionData*>(r)) Registry().push_back(d);
}

const ConstructionData* ConstructionData::Get(std::string_view construction_id) {
    for (const ConstructionData* d : Registry())
        if (d->id == construction_id) return d;
    return nullptr;
}

const std::vector<const ConstructionData*>& ConstructionData::GetAll() { return Registry(); }

}  // namespace Kestrow
