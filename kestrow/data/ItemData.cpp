/*
 * Answers questions about a single item and keeps the process-wide item registry. Load fills a
 * list and an id map from the catalog store, and Get and GetAll read them, so both are empty until
 * the first Load. The action searches walk the item's actions in order and ask the functions in
 * ActionHooks what each one can do, so while the hook a search needs is unset, it finds nothing.
 */
#include "kestrow/data/ItemData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DotNetDictionary.h"
#include "engine/core/Log.h"
#include "kestrow/data/ActionHooks.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/PlantData.h"

namespace Kestrow {
namespace {
struct ItemDataRegistry {
    std::vector<const ItemData*> list;
    engine::DotNetDictionary<std::string, const ItemData*> by_id;
};
ItemDataRegistry& ItemDataR() {
    static ItemDataRegistry r;
    return r;
}
}  // namespace

// A maximum of 0.01 or less returns 0, which also keeps the division away from zero. With
// durability 200, a current value of 25 gives 12.5 and returns 12, while 75 gives 37.5 and returns
// 38.
int ItemData::GetDurabilityPercent(float current_durability) const {
    if (durability <= 0.01f) return 0;
    float ratio = std::clamp(current_durability / durability, 0.0f, 1.0f);
    return static_cast<int>(std::nearbyint(ratio * 100.0f));
}

const CraftData* ItemData::GetBuildData() const {
    if (construction_data) return construction_data;
    if (plant_data) return plant_data;
    if (character_data) return character_data;
    return nullptr;
}

// The first matching action in list order wins, so the order of actions in the record is a
// priority.
const SAction* ItemData::FindMergeAction(const ItemData* other) const {
    const auto& hooks = ActionHooks::Get();
    if (!other || !hooks.merge_target) return nullptr;
    for (const AssetRef& a : actions) {
        const SAction* action = a.As<SAction>();
        if (!action) continue;
        // The hook's result has two levels: an empty one means the action does not merge at all,
        // while a present but null group means it merges with anything.
        if (auto target = hooks.merge_target(action); target && (!*target || other->HasGroup(*target)))
            return action;
    }
    return nullptr;
}

// Same search for a world object, whose groups are checked through a second hook. Without that
// hook only actions with a null target group can match.
const SAction* ItemData::FindMergeAction(const Selectable* other) const {
    const auto& hooks = ActionHooks::Get();
    if (!other || !hooks.merge_target) return nullptr;
    for (const AssetRef& a : actions) {
        const SAction* action = a.As<SAction>();
        if (!action) continue;
        auto target = hooks.merge_target(action);
        if (!target) continue;
        if (!*target || (hooks.selectable_has_group && hooks.selectable_has_group(other, *target)))
            return action;
    }
    return nullptr;
}

const SAction* ItemData::FindAutoAction(PlayerCharacter* character, ItemSlot* slot) const {
    const auto& hooks = ActionHooks::Get();
    if (!hooks.auto_can_do) return nullptr;
    for (const AssetRef& a : actions) {
        const SAction* action = a.As<SAction>();
        if (action && hooks.auto_can_do(action, character, slot)) return action;
    }
    return nullptr;
}

// Rebuilds both containers from nothing, so a second call replaces the first result. An item
// without an id, or with an id already taken, is still listed but Get cannot reach it.
void ItemData::Load(const std::string& folder) {
    ItemDataRegistry& r = ItemDataR();
    r.list.clear();
    r.by_id.Clear();
    for (const DataAsset* rec : CatalogStore::Records(folder)) {
        auto* item = dynamic_cast<const ItemData*>(rec);
        if (!item) continue;
        r.list.push_back(item);
        if (item->id.empty()) continue;
        if (!r.by_id.Add(item->id, item)) engine::Log::Error("There are two items with this ID: " + item->id);
    }
}

const ItemData* ItemData::Get(std::string_view item_id) {
    const ItemData* const* found = ItemDataR().by_id.Find(item_id);
    return found ? *found : nullptr;
}

const std::vector<const ItemData*>& ItemData::GetAll() { return ItemDataR().list; }

}  // namespace Kestrow
