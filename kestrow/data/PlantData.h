#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "kestrow/data/CraftData.h"

namespace Kestrow {

// A plant placed in the world, with one template per growth stage.
class PlantData : public CraftData {
public:
    AssetRef plant_template{AssetKind::Template};  // fully grown
    std::vector<AssetRef> growth_stage_templates;

    const PlantData* GetPlant() const override { return this; }
    // The template of a growth stage; the fully grown one for a stage outside the list.
    const AssetRef& GetStageTemplate(int stage) const;

    static void Load(const std::string& folder);
    static const PlantData* Get(std::string_view construction_id);
    static const std::vector<const PlantData*>& GetAll();
};

}  // namespace Kestrow
