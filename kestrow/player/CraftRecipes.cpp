/*
 * Answers questions about recipes by scanning the whole recipe list on each call, with no cache or
 * other state of its own. InGroup filters and sorts, using MatchesSearch for the text; MissingFor
 * compares a recipe's cost with what the player holds; UsedIn looks the other way, from an item to
 * the recipes that consume it. The returned pointers refer to the recipe data itself, not to
 * copies.
 */
#include "kestrow/player/CraftRecipes.h"

#include <algorithm>
#include <cctype>

#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterInventory.h"

namespace Kestrow {
namespace {
// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters stay intact. The
// unsigned cast matters because tolower is undefined for negative char values.
std::string CraftRecipesLower(std::string s) {
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 128)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

bool CraftRecipes::MatchesSearch(const CraftData* data, const std::string& search) {
    if (!data) return false;
    if (search.empty()) return true;
    std::string s = CraftRecipesLower(search);
    // The English title is compared without regard to case, the Chinese one with the search text
    // exactly as typed.
    return CraftRecipesLower(data->title).find(s) != std::string::npos ||
           data->titlech.find(search) != std::string::npos;
}

std::vector<const CraftData*> CraftRecipes::InGroup(const PlayerCharacterCraft* craft, const GroupData* group,
                                                    const Filter& filter) {
    std::vector<const CraftData*> out;
    for (const CraftData* c : CraftData::GetAll()) {
        if (!c || c->craft_quantity < 1) continue;
        if (group && !c->HasGroup(group)) continue;
        // Without a crafter nothing counts as learnt, so just the recipes marked craftable remain;
        // can_make then rejects those too.
        if (!c->craftable && !(craft && craft->HasLearnt(c->id))) continue;
        if (!MatchesSearch(c, filter.search)) continue;
        if (filter.can_make && !(craft && craft->CanCraft(c))) continue;
        out.push_back(c);
    }
    // Recipes equal in both order and title keep their order from GetAll, so the list does not
    // shuffle between calls.
    std::stable_sort(out.begin(), out.end(), [](const CraftData* a, const CraftData* b) {
        if (a->craft_sort_order != b->craft_sort_order) return a->craft_sort_order < b->craft_sort_order;
        return a->title < b->title;
    });
    return out;
}

std::vector<const CraftData*> CraftRecipes::InGroup(const PlayerCharacterCraft* craft,
                                                    const GroupData* group) {
    return InGroup(craft, group, Filter{});
}

std::vector<CraftRecipes::Missing> CraftRecipes::MissingFor(const PlayerCharacterCraft* craft,
                                                            const CraftData* data) {
    std::vector<Missing> out;
    if (!data) return out;
    // Without a crafter or inventory every count is 0, and the full cost is reported as missing.
    PlayerCharacter* c = craft ? craft->GetCharacter() : nullptr;
    PlayerCharacterInventory* inv = c ? c->Inventory() : nullptr;
    CraftCostData cost = data->GetCraftCost();
    for (const auto& [item, n] : cost.craft_items) {
        int have = inv && item ? inv->CountItem(item) : 0;
        if (item && have < n) out.push_back({item->id, n - have});
    }
    for (const auto& [group, n] : cost.craft_fillers) {
        if (!group) continue;
        // Items the recipe names that also belong to the filler group are counted in the group's
        // stock, so their number is added to the need. With 2 such items and 3 fillers the need is
        // 5; holding 4 from the group leaves 1 missing.
        int need = n;
        for (const auto& [item, m] : cost.craft_items)
            if (item && item->HasGroup(group)) need += m;
        int have = inv ? inv->CountItemInGroup(group) : 0;
        if (have < need) out.push_back({group->group_id, need - have});
    }
    for (const auto& [req, n] : cost.craft_requirements) {
        int have = craft ? craft->CountRequirements(req) : 0;
        if (req && have < n) out.push_back({req->id, n - have});
    }
    // A station is either near or not, so its quantity is always 1.
    if (data->craft_near && !(craft && craft->HasCraftNear(data)))
        out.push_back({data->craft_near->group_id, 1});
    return out;
}

std::vector<const CraftData*> CraftRecipes::UsedIn(const ItemData* item) {
    std::vector<const CraftData*> out;
    if (!item) return out;
    for (const CraftData* c : CraftData::GetAll()) {
        if (!c) continue;
        // One flag covers both ways of needing the item, so a recipe is listed once even if it
        // names the item and also one of its groups. Whether the player has learnt the recipe
        // plays no part here.
        bool needs = std::find(c->craft_items.begin(), c->craft_items.end(), item) != c->craft_items.end();
        for (const GroupData* g : c->craft_fillers)
            if (g && item->HasGroup(g)) needs = true;
        if (needs) out.push_back(c);
    }
    return out;
}

}  // namespace Kestrow
