#pragma once
#include "engine/core/DotNetDictionary.h"

namespace Kestrow {

class CraftData;
class GroupData;
class ItemData;

// Totals of one recipe. Each map keeps the order in which its entries first appear in the
// recipe, which is the order crafting checks and pays them.
struct CraftCostData {
    engine::DotNetDictionary<const ItemData*, int> craft_items;
    engine::DotNetDictionary<const GroupData*, int> craft_fillers;
    engine::DotNetDictionary<const CraftData*, int> craft_requirements;
    const GroupData* craft_near = nullptr;
};

}  // namespace Kestrow
