#include "kestrow/data/PlantData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const PlantData*>& Registry() {
    static std::vector<const PlantData*> list;
    return list;
}
}  // namespace

void PlantData::Load(const std::string& folder) {
    Registry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const PlantData*>(r)) Registry().push_back(d);
}

const PlantData* PlantData::Get(std::string_view construction_id) {
    for (const PlantData* d : Registry())
        if (d->id == construction_id) return d;
    return nullptr;
}

const std::vector<const PlantData*>& PlantData::GetAll() { return Registry(); }

const AssetRef& PlantData::GetStageTemplate(int stage) const {
    if (stage >= 0 && stage < static_cast<int>(growth_stage_templates.size()))
        return growth_stage_templates[stage];
    return plant_template;
}

}  // namespace Kestrow
