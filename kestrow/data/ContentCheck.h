#pragma once
#include <functional>
#include <string>
#include <vector>

#include "kestrow/data/ContentProblem.h"

namespace Kestrow {

// Validation of a whole content folder, as `kestrow-content check` runs it: the catalog, the names
// it gives (templates, icons, sounds, actions), then every template, scene and panel, built into
// a world of their own with the component kinds linked into the program. The catalog check is
// built in; the others register themselves where they are linked (ContentCheckObjects.cpp), and
// further ones may be added with Register. They run by rank, then in the order registered: a
// check that loads what later ones resolve against (the catalog, the actions) ranks first.
class ContentCheck {
public:
    // Adds every problem found under content_dir to problems.
    using Checker =
        std::function<void(const std::string& content_dir, std::vector<ContentProblem>& problems)>;

    static constexpr int kLoadsRank = 0;      // loads names others resolve (catalog, actions)
    static constexpr int kDefaultRank = 100;  // reads what is loaded
    static void Register(std::string name, Checker checker, int rank = kDefaultRank);
    // Runs every check; an empty result means the folder is sound.
    static std::vector<ContentProblem> Run(const std::string& content_dir);
    // The catalog part: loads data/ into the registries (later checks resolve ids against it).
    static void CheckCatalog(const std::string& content_dir, std::vector<ContentProblem>& problems);
    // Every template, icon, sound and action a catalog record names resolves (in ContentCheckObjects.cpp).
    static void CheckNames(const std::string& content_dir, std::vector<ContentProblem>& problems);
    // Every template, scene and panel builds, and the sounds their components name exist.
    static void CheckObjects(const std::string& content_dir, std::vector<ContentProblem>& problems);

    // Items that code hands out by id (the meta-game's rewards), named where that code lives so
    // the reachability check counts them as given.
    using ItemSource = std::function<std::vector<std::string>()>;
    static void RegisterItemSource(std::string what, ItemSource items);
    static std::vector<std::pair<std::string, std::string>> ItemsGivenByCode();  // (item id, what)
    // What play can reach (in ContentCheckReach.cpp): every action record is listed by an object
    // or an item, every item is given by something, and placed plants, creatures and buildings
    // carry the records their components need.
    static void CheckReach(const std::string& content_dir, std::vector<ContentProblem>& problems);
    // A finding that an action or item is out of play's reach (for a look at the other parts
    // alone, as on a catalog too small to place anything).
    static bool IsUnreached(const ContentProblem& p);
    static constexpr const char* kUnlistedAction =
        "no object or item lists this action, so no player can choose it";
    static constexpr const char* kUngivenItem =
        "nothing gives this item: no recipe, loot, provider, spawn, reward or scene";
};

}  // namespace Kestrow
