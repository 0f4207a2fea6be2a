#pragma once
#include <string>
#include <vector>

namespace Kestrow {

class CraftData;
class GroupData;
class ItemData;
class PlayerCharacterCraft;

// The recipe lists the craft panels and the console share, so both always show the same.
class CraftRecipes {
public:
    struct Missing {
        std::string id;  // an item, a group, a recipe, or the station group
        int quantity = 0;
    };
    struct Filter {
        std::string search;     // part of the English or Chinese title; empty: any
        bool can_make = false;  // only what can be made right now
    };

    // The recipes of a category the player may make (learnt, making something), sorted by
    // craft_sort_order then title. A null group lists every category's recipes.
    static std::vector<const CraftData*> InGroup(const PlayerCharacterCraft* craft, const GroupData* group,
                                                 const Filter& filter);
    static std::vector<const CraftData*> InGroup(const PlayerCharacterCraft* craft, const GroupData* group);
    static bool MatchesSearch(const CraftData* data, const std::string& search);
    // What the player lacks for one unit, in the order the recipe lists it.
    static std::vector<Missing> MissingFor(const PlayerCharacterCraft* craft, const CraftData* data);
    // Every recipe that needs the item (directly or through one of its groups).
    static std::vector<const CraftData*> UsedIn(const ItemData* item);
};

}  // namespace Kestrow
