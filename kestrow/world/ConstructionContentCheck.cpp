// Content checks of what recipes build: a construction's template must carry the kinds that
// make it a construction, what an item sets down must be placeable, and a recipe's station
// must be something the player can find.
#include <set>

#include "engine/core/Files.h"
#include "engine/core/JsonDepth.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/ContentCheck.h"
#include "kestrow/data/CraftData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/PlantData.h"

namespace Kestrow {
namespace {
using Json = nlohmann::json;

// Returns the component types listed at the top level of a template; components on child objects
// are not looked at. A missing, too deeply nested or malformed file gives an empty set, which the
// caller then reports as lacking both kinds.
std::set<std::string> RootKinds(const std::string& content_dir, const std::string& name) {
    std::set<std::string> kinds;
    auto text = engine::files::ReadAll(content_dir + "/templates/" + name + ".json");
    if (!text || !engine::JsonDepthError(*text).empty()) return kinds;
    // The last argument turns exceptions off: bad text yields a discarded value, which fails the
    // is_object test below.
    Json j = Json::parse(*text, nullptr, false);
    if (!j.is_object() || !j.contains("components") || !j["components"].is_array()) return kinds;
    for (const Json& c : j["components"])
        if (c.is_object() && c.contains("type") && c["type"].is_string())
            kinds.insert(c["type"].get<std::string>());
    return kinds;
}

void CheckConstructions(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    const std::string file = content_dir + "/data/constructions.json";
    std::set<const GroupData*> stations;
    for (const ConstructionData* c : ConstructionData::GetAll()) {
        if (!c) continue;
        // Groups are gathered before the template is checked, so a construction with a bad
        // template still counts as a station and one mistake does not also raise recipe problems.
        for (const GroupData* g : c->groups) stations.insert(g);
        const std::string& name = c->construction_template.name;
        if (name.empty()) {
            problems.push_back(
                {file, "construction '" + c->id + "'", "construction_template", "names nothing"});
            continue;
        }
        if (!engine::files::Exists(content_dir + "/templates/" + name + ".json"))
            continue;  // reported by names
        std::set<std::string> kinds = RootKinds(content_dir, name);
        // Each kind is tested on its own, so a template with neither adds two problems.
        for (const char* need : {"Construction", "Buildable"})
            if (!kinds.count(need))
                problems.push_back({file, "construction '" + c->id + "'", "construction_template",
                                    "template \"" + name + "\" has no " + need});
    }
    // Equipment may stand in for a station (a torch for fire).
    for (const CraftData* d : CraftData::GetAll())
        if (const ItemData* item = d ? d->GetItem() : nullptr)
            for (const GroupData* g : item->groups) stations.insert(g);
    // Needs its own pass, since a recipe's station may come from an item made by a later recipe.
    // Stations are matched by record pointer, not by name.
    for (const CraftData* d : CraftData::GetAll()) {
        if (!d || !d->craft_near || stations.count(d->craft_near)) continue;
        problems.push_back({content_dir + "/data", "recipe '" + d->id + "'", "craft_near",
                            "no construction or item is a '" + d->craft_near->group_id + "' station"});
    }
}

// What an item sets down (a seed's first stage, a creature) is placed as a preview first, so
// its template must be able to be one.
void CheckPlacedFromItems(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    const std::string file = content_dir + "/data/items";
    for (const ItemData* item : ItemData::GetAll()) {
        if (!item || item->construction_data) continue;
        std::string field, name, kind;
        if (const PlantData* p = item->plant_data) {
            field = "plant_data";
            name = p->GetStageTemplate(0).name;
            kind = "Plant";
        } else if (const CharacterData* c = item->character_data) {
            field = "character_data";
            name = c->character_template.name;
            kind = "Character";
        } else {
            continue;
        }
        if (name.empty() || !engine::files::Exists(content_dir + "/templates/" + name + ".json"))
            continue;  // reported by names
        std::set<std::string> kinds = RootKinds(content_dir, name);
        for (const std::string& need : {kind, std::string("Buildable")})
            if (!kinds.count(need))
                problems.push_back({file, "item '" + item->id + "'", field,
                                    "template \"" + name + "\" has no " + need + ": it cannot be set down"});
    }
}

const bool kConstructionContentCheckRegistered = [] {
    ContentCheck::Register("constructions", CheckConstructions);
    ContentCheck::Register("placed_from_items", CheckPlacedFromItems);
    return true;
}();
}  // namespace

}  // namespace Kestrow
