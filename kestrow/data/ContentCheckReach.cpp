// The part of the content check that proves the content can be reached in play: an action
// record no object or item lists, an item nothing gives, and a placed plant, creature or
// building without the record its component needs are faults, each named with its file and
// field. What gives an item: a recipe the player can learn, a loot table something drops, a
// provider or a plant's fruit on an object, an item placed in the world, the output of a listed
// action, the container left after use, taking a creature or building back, and the rewards
// code hands out.
#include <filesystem>
#include <map>
#include <set>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "kestrow/data/CatalogReader.h"
#include "kestrow/data/ContentCheck.h"
#include "kestrow/data/ContentCheckFiles.h"

namespace Kestrow {
namespace {
namespace fs = std::filesystem;
using engine::Json;

// Component fields whose items the object hands to the player, and those naming the loot
// tables it drops. A component that gives items some new way joins these lists.
struct ComponentField {
    const char* kind;
    const char* field;
};
const ComponentField kGivingFields[] = {{"ItemProvider", "items"}, {"Plant", "fruit"}};
const ComponentField kDroppingFields[] = {{"Destructible", "loots"}};

// Fields of action records whose item the action gives the player.
const char* const kActionOutputs[] = {"cooked_item", "cut_item", "filled_item", "melt_item"};

struct ReachRecord {
    std::string file;
    Json json;
};

struct Reach {
    std::map<std::string, ReachRecord> items, actions;
    std::map<std::string, std::vector<std::string>> loots;  // table name -> items
    std::set<std::string> listed_actions, used_loots, placed_templates, unlocked;
    std::set<std::string> take_listed;         // creature and building records whose object offers Take
    std::map<std::string, std::string> given;  // item -> the first thing found giving it
    std::vector<ContentProblem> placed_without_data;

    void Give(const std::string& item, const std::string& how) {
        if (!item.empty()) given.emplace(item, how);
    }
};

std::vector<std::string> Strings(const Json& v) {
    std::vector<std::string> out;
    if (v.is_string()) out.push_back(v.get<std::string>());
    if (v.is_array())
        for (const Json& e : v)
            if (e.is_string()) out.push_back(e.get<std::string>());
    return out;
}

// A record's field of one type, or the fallback: a field of the wrong type is the catalog
// check's to report, and must not stop this one.
std::string TextOf(const Json& rec, const char* key) {
    auto it = rec.find(key);
    return it != rec.end() && it->is_string() ? it->get<std::string>() : "";
}
bool FlagOf(const Json& rec, const char* key) {
    auto it = rec.find(key);
    return it != rec.end() && it->is_boolean() && it->get<bool>();
}
int64_t NumberOf(const Json& rec, const char* key, int64_t fallback) {
    auto it = rec.find(key);
    return it != rec.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

std::string ObjectPath(const engine::Object& o) {
    std::string path;
    for (const engine::Transform* t = &o.GetTransform(); t; t = t->Parent())
        path = path.empty() ? t->GetObject()->name : t->GetObject()->name + "/" + path;
    return path;
}

// A designer field's value as the loader left it, templates and overrides applied.
Json FieldValue(const engine::Component& c, const char* field) {
    const engine::TypeInfo* t = engine::TypeRegistry::FindFor(c);
    const engine::FieldInfo* f = t ? t->FindField(field) : nullptr;
    return f && f->write ? f->write(c) : Json();
}

void ReadCatalog(const std::string& content_dir, Reach& r) {
    for (const std::string& path : CatalogReader::ListFiles(content_dir + "/data")) {
        auto j = ContentReadTree(path);
        if (!j || !j->is_array()) continue;  // the catalog check says why
        for (const Json& rec : *j) {
            if (!rec.is_object()) continue;
            const std::string kind = TextOf(rec, "kind"), id = TextOf(rec, "id"), name = TextOf(rec, "name");
            if (kind == "item" && !id.empty()) r.items.emplace(id, ReachRecord{path, rec});
            if (kind == "action" && !name.empty()) r.actions.emplace(name, ReachRecord{path, rec});
            if (kind == "loot" && !name.empty() && rec.contains("item"))
                for (const std::string& item : Strings(rec["item"])) r.loots[name].push_back(item);
            if (kind != "action" && rec.contains("actions"))
                for (const std::string& a : Strings(rec["actions"])) r.listed_actions.insert(a);
            if (kind == "level" && rec.contains("unlock_craft"))
                for (const std::string& id2 : Strings(rec["unlock_craft"])) r.unlocked.insert(id2);
            if (kind == "spawn" && rec.contains("template"))
                for (const std::string& t : Strings(rec["template"])) r.placed_templates.insert(t);
            if (kind == "biome" && rec.contains("spawns") && rec["spawns"].is_array())
                for (const Json& group : rec["spawns"])
                    if (group.is_object() && group.contains("spawns") && group["spawns"].is_array())
                        for (const Json& s : group["spawns"])
                            if (s.is_object() && s.contains("template"))
                                for (const std::string& t : Strings(s["template"]))
                                    r.placed_templates.insert(t);
        }
    }
}

// What one built template or scene shows: actions its objects list, the items they give, the
// loot they drop, and placed components missing their record.
void Inspect(const std::vector<engine::Object*>& roots, const std::string& file,
             const std::string& template_name, bool placed, Reach& r) {
    std::vector<engine::Object*> todo(roots.begin(), roots.end());
    while (!todo.empty()) {
        engine::Object* o = todo.back();
        todo.pop_back();
        for (engine::Transform* child : o->GetTransform().Children()) todo.push_back(child->GetObject());
        bool offers_take = false;
        std::string record;
        for (const auto& c : o->Components()) {
            const std::string kind = c->TypeName();
            for (const std::string& a : Strings(FieldValue(*c, "actions"))) {
                r.listed_actions.insert(a);
                offers_take |= a == "Take";
            }
            for (const ComponentField& f : kDroppingFields)
                if (kind == f.kind)
                    for (const std::string& l : Strings(FieldValue(*c, f.field))) r.used_loots.insert(l);
            for (const ComponentField& f : kGivingFields)
                if (kind == f.kind)
                    for (const std::string& i : Strings(FieldValue(*c, f.field)))
                        r.Give(i, kind + "." + f.field + " in " + file);
            if (kind == "Item") {
                const Json data = FieldValue(*c, "data");
                const std::string id = data.is_string() ? data.get<std::string>() : "";
                // An item's own template shows that item; it is not a second source of it.
                auto it = r.items.find(id);
                const bool own = o->GetTransform().Parent() == nullptr && it != r.items.end() &&
                                 TextOf(it->second.json, "item_template") == template_name;
                if (!own) r.Give(id, "placed in " + file);
            }
            if (kind == "Plant" || kind == "Character" || kind == "Construction") {
                const Json data = FieldValue(*c, "data");
                if (data.is_string() && !data.get<std::string>().empty())
                    record = data.get<std::string>();
                else if (placed)
                    r.placed_without_data.push_back({file, ObjectPath(*o), kind + ".data",
                                                     "a placed " + kind + " needs its record in \"data\""});
            }
        }
        if (offers_take && !record.empty()) r.take_listed.insert(record);
    }
}

void BuildAndInspect(const std::string& content_dir, Reach& r) {
    ContentCheckRoots roots(content_dir);
    engine::ScratchWorld scratch;
    const std::string templates = content_dir + "/templates";
    for (const std::string& name : ContentJsonFiles(templates)) {
        const Json* t = engine::TemplateLibrary::Get(name);
        if (!t) continue;  // the object check reports it
        const bool placed = r.placed_templates.count(name) > 0;
        engine::TemplateLoader::Check(*t, "templates/" + name + ".json", name,
                                      [&](const std::vector<engine::Object*>& built) {
                                          Inspect(built, templates + "/" + name + ".json", name, placed, r);
                                      });
    }
    const std::string scenes = content_dir + "/scenes";
    for (const std::string& name : ContentJsonFiles(scenes)) {
        if (name == "build") continue;
        auto j = ContentReadTree(scenes + "/" + name + ".json");
        if (!j || !j->is_object() || !j->contains("objects")) continue;
        engine::TemplateLoader::Check((*j)["objects"], "scenes/" + name + ".json", "",
                                      [&](const std::vector<engine::Object*>& built) {
                                          Inspect(built, scenes + "/" + name + ".json", "", true, r);
                                      });
    }
}

// Actions records name: what a listed one gives, and the sounds and pictures any of them name.
void ReadActions(const std::string& content_dir, Reach& r, std::vector<ContentProblem>& problems) {
    for (const auto& [name, rec] : r.actions) {
        const std::string where = "action '" + name + "'";
        for (auto it = rec.json.begin(); it != rec.json.end(); ++it)
            if (NameField kind = NameFieldOf(it.key()); kind != NameField::None)
                for (const std::string& s : Strings(it.value()))
                    if (!s.empty() && !NameResolves(content_dir, kind, s))
                        problems.push_back(
                            {rec.file, where, it.key(),
                             std::string("no ") + NameFieldNoun(kind) + " named \"" + s + "\""});
        if (!r.listed_actions.count(name)) continue;
        for (const char* f : kActionOutputs)
            if (rec.json.contains(f))
                for (const std::string& i : Strings(rec.json[f])) r.Give(i, "the action " + name);
        if (rec.json.contains("items") && rec.json["items"].is_array())
            for (const Json& e : rec.json["items"]) {
                const std::string id = e.is_object()   ? TextOf(e, "item")
                                       : e.is_string() ? e.get<std::string>()
                                                       : "";
                if (r.items.count(id))
                    r.Give(id, "the action " + name);
                else
                    r.used_loots.insert(id);
            }
        if (rec.json.contains("learn_list"))
            for (const std::string& id : Strings(rec.json["learn_list"])) r.unlocked.insert(id);
    }
}

void GiveFromCatalog(const std::string& content_dir, Reach& r) {
    for (const std::string& path : CatalogReader::ListFiles(content_dir + "/data")) {
        auto j = ContentReadTree(path);
        if (!j || !j->is_array()) continue;
        for (const Json& rec : *j) {
            if (!rec.is_object()) continue;
            const std::string kind = TextOf(rec, "kind"), id = TextOf(rec, "id");
            if (kind == "item") {
                const bool has_cost =
                    (rec.contains("craft_items") && !Strings(rec["craft_items"]).empty()) ||
                    (rec.contains("craft_fillers") && !Strings(rec["craft_fillers"]).empty());
                const bool learnable = FlagOf(rec, "craftable") || r.unlocked.count(id);
                if (has_cost && learnable && NumberOf(rec, "craft_quantity", 1) > 0) r.Give(id, "a recipe");
                if (rec.contains("container_data"))
                    for (const std::string& c : Strings(rec["container_data"])) r.Give(c, "emptying " + id);
            }
            if ((kind == "character" || kind == "construction") && r.take_listed.count(id) &&
                rec.contains("take_item_data"))
                for (const std::string& t : Strings(rec["take_item_data"]))
                    r.Give(t, "taking a " + id + " back");
        }
    }
    for (const std::string& loot : r.used_loots)
        if (auto it = r.loots.find(loot); it != r.loots.end())
            for (const std::string& i : it->second) r.Give(i, "the loot " + loot);
    for (const auto& [id, what] : ContentCheck::ItemsGivenByCode()) r.Give(id, what);
}

const bool kContentCheckReachRegistered = [] {
    ContentCheck::Register("reach", ContentCheck::CheckReach);
    return true;
}();

}  // namespace

bool ContentCheck::IsUnreached(const ContentProblem& p) {
    return p.message == kUnlistedAction || p.message == kUngivenItem;
}

void ContentCheck::CheckReach(const std::string& content_dir, std::vector<ContentProblem>& problems) {
    (void)kContentCheckReachRegistered;
    ContentCheckRoots roots(content_dir);
    Reach r;
    ReadCatalog(content_dir, r);
    BuildAndInspect(content_dir, r);
    ReadActions(content_dir, r, problems);
    GiveFromCatalog(content_dir, r);
    problems.insert(problems.end(), r.placed_without_data.begin(), r.placed_without_data.end());
    for (const auto& [name, rec] : r.actions)
        if (!r.listed_actions.count(name))
            problems.push_back({rec.file, "action '" + name + "'", "name", kUnlistedAction});
    for (const auto& [id, rec] : r.items)
        if (!r.given.count(id))
            problems.push_back(
                {rec.file, "item '" + id + "'", "id",
                 "nothing gives this item: no recipe, loot, provider, spawn, reward or scene"});
}

}  // namespace Kestrow
