/*
 * Keeps the craftable records of a folder in one shared list, answers group and unlock queries
 * over it, and totals recipes. Load fills the list, and the lookups scan it in load order.
 * Questions about objects in the scene bypass the list: they go to the function objects held by
 * Scene(), and give 0, an empty list or null while the hook is unset.
 */
#include "kestrow/data/CraftData.h"

#include <algorithm>

#include "kestrow/data/CatalogStore.h"

namespace Kestrow {
namespace {
std::vector<const CraftData*>& CraftDataRegistry() {
    static std::vector<const CraftData*> list;
    return list;
}
}  // namespace

// A null group matches nothing, so GetAllInGroup(nullptr) returns an empty list.
bool CraftData::HasGroup(const GroupData* group) const {
    return group && std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool CraftData::HasGroup(std::span<const GroupData* const> mgroups) const {
    for (const GroupData* g : mgroups)
        if (HasGroup(g)) return true;
    return false;
}

CraftCostData CraftData::GetCraftCost() const {
    CraftCostData cost;
    // Repeated entries become counts: a recipe listing wood, stone, wood gives wood 2 and stone 1.
    for (const ItemData* i : craft_items) ++cost.craft_items.GetOrAdd(i);
    for (const GroupData* g : craft_fillers) ++cost.craft_fillers.GetOrAdd(g);
    for (const CraftData* c : craft_requirements) ++cost.craft_requirements.GetOrAdd(c);
    cost.craft_near = craft_near;
    return cost;
}

void CraftData::Load(const std::string& folder) {
    CraftDataRegistry().clear();
    for (const DataAsset* r : CatalogStore::Records(folder))
        if (auto* c = dynamic_cast<const CraftData*>(r)) CraftDataRegistry().push_back(c);
}

const std::vector<const CraftData*>& CraftData::GetAll() { return CraftDataRegistry(); }

const CraftData* CraftData::Get(std::string_view id) {
    for (const CraftData* c : CraftDataRegistry())
        if (c->id == id) return c;
    return nullptr;
}

std::vector<const CraftData*> CraftData::GetAllInGroup(const GroupData* group) {
    std::vector<const CraftData*> out;
    for (const CraftData* c : CraftDataRegistry())
        if (c->HasGroup(group)) out.push_back(c);
    return out;
}

std::vector<const CraftData*> CraftData::GetAllCraftableInGroup(
    const std::function<bool(const std::string& id)>& is_unlocked, const GroupData* group) {
    std::vector<const CraftData*> out;
    for (const CraftData* c : CraftDataRegistry()) {
        // A quantity below 1 rules a record out even when it is unlocked. After that, is_unlocked
        // is asked only for records not craftable by default, and an empty function leaves those
        // out.
        if (c->craft_quantity < 1 || !c->HasGroup(group)) continue;
        if (c->craftable || (is_unlocked && is_unlocked(c->id))) out.push_back(c);
    }
    return out;
}

CraftData::SceneHooks& CraftData::Scene() {
    static SceneHooks hooks;
    return hooks;
}

int CraftData::CountSceneObjects(const CraftData* data) { return Scene().count ? Scene().count(data) : 0; }

int CraftData::CountSceneObjects(const CraftData* data, engine::Vec3 pos, float range) {
    return Scene().count_in_range ? Scene().count_in_range(data, pos, range) : 0;
}

std::vector<Craftable*> CraftData::GetAllObjectsOf(const CraftData* data) {
    return Scene().get_all ? Scene().get_all(data) : std::vector<Craftable*>{};
}

Craftable* CraftData::Create(const CraftData* data, engine::Vec3 pos) {
    // Null data stops here, whereas the count and list calls above pass it on to their hooks.
    return Scene().create && data ? Scene().create(data, pos) : nullptr;
}

}  // namespace Kestrow
