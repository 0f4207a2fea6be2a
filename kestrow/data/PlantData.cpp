/*
 * Keeps the loaded plant records in one list and picks the template for a growth stage. Load must
 * run before the lookups can find anything, and running it again replaces the list.
 */
#include "kestrow/data/PlantData.h"

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const PlantData*>& PlantDataRegistry() {
    static std::vector<const PlantData*> list;
    return list;
}
}  // namespace

void PlantData::Load(const std::string& folder) {
    PlantDataRegistry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* d = dynamic_cast<const PlantData*>(r)) PlantDataRegistry().push_back(d);
}

// Scans in load order, so the first of several records with one id wins; null when none matches.
const PlantData* PlantData::Get(std::string_view construction_id) {
    for (const PlantData* d : PlantDataRegistry())
        if (d->id == construction_id) return d;
    return nullptr;
}

const std::vector<const PlantData*>& PlantData::GetAll() { return PlantDataRegistry(); }

// With three stage templates, stages 0 to 2 read the list, while 3 or -1 gives plant_template. The
// reference points into this record.
const AssetRef& PlantData::GetStageTemplate(int stage) const {
    if (stage >= 0 && stage < static_cast<int>(growth_stage_templates.size()))
        return growth_stage_templates[stage];
    return plant_template;
}

}  // namespace Kestrow
