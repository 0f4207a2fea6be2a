#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "kestrow/data/CraftData.h"
#include "kestrow/data/DataEnums.h"

namespace Kestrow {

// A building placed in the world.
class ConstructionData : public CraftData {
public:
    AssetRef construction_template{AssetKind::Template};
    const ItemData* take_item_data = nullptr;  // given back when the construction is picked up
    DurabilityType durability_type = DurabilityType::None;
    float durability = 0.0f;  // game hours

    const ConstructionData* GetConstruction() const override { return this; }
    bool HasDurability() const { return durability_type != DurabilityType::None && durability >= 0.1f; }

    static void Load(const std::string& folder);
    static const ConstructionData* Get(std::string_view construction_id);
    static const std::vector<const ConstructionData*>& GetAll();
};

}  // namespace Kestrow
