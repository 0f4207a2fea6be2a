/*
 * Turns JSON catalog text into typed data records and collects readable problems instead of
 * stopping at the first bad file, record or field. Each record object is wrapped in a
 * RecordReader, whose getters fill the fields, note asset references by address and queue id
 * references as closures, because a target may only be read later. After the last file, Read
 * indexes the records by id, runs the closures against that index and then resolves the assets.
 * The Context shared by these steps holds raw addresses, so records live behind unique_ptr and
 * vectors are sized before their elements are read.
 */
#include "kestrow/data/CatalogReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/core/JsonDepth.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/data/BonusEffectData.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/HintData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/LevelData.h"
#include "kestrow/data/LootData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/data/WeatherData.h"

namespace Kestrow {
namespace {

using nlohmann::json;

// First record of each id, per way of referring to records.
struct Index {
    // Each map is separate, so an item and a construction may share an id and both stay reachable
    // through typed references. The crafts map spans all four craftable kinds, and there the
    // earlier record wins.
    std::unordered_map<std::string, const ItemData*> items;
    std::unordered_map<std::string, const CraftData*> crafts;
    std::unordered_map<std::string, const ConstructionData*> constructions;
    std::unordered_map<std::string, const PlantData*> plants;
    std::unordered_map<std::string, const CharacterData*> characters;
    std::unordered_map<std::string, const GroupData*> groups;
    std::unordered_map<std::string, const BonusEffectData*> bonuses;
    // Filled only so that a repeated loot name is noticed; there is no MapFor for LootData, so
    // Find cannot look one up.
    std::unordered_map<std::string, const LootData*> loots;

    // Picks the map from T at compile time and returns null for an unknown id, which the closure
    // queued by RecordReader::Link turns into a problem.
    template <class T>
    const T* Find(const std::string& id) const {
        auto& map = MapFor<T>();
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }
    // Has no general body. A new type of reference needs its own map, a specialization here and
    // one of RefNoun, otherwise the build fails when Ref or Refs is used with it.
    template <class T>
    const std::unordered_map<std::string, const T*>& MapFor() const;
};
// T is not spelled out in these specializations; the compiler deduces it from the return type, so
// the pointer type in the map is what ties each one to its T.
template <>
const std::unordered_map<std::string, const ItemData*>& Index::MapFor() const {
    return items;
}
template <>
const std::unordered_map<std::string, const CraftData*>& Index::MapFor() const {
    return crafts;
}
template <>
const std::unordered_map<std::string, const ConstructionData*>& Index::MapFor() const {
    return constructions;
}
template <>
const std::unordered_map<std::string, const PlantData*>& Index::MapFor() const {
    return plants;
}
template <>
const std::unordered_map<std::string, const CharacterData*>& Index::MapFor() const {
    return characters;
}
template <>
const std::unordered_map<std::string, const GroupData*>& Index::MapFor() const {
    return groups;
}
template <>
const std::unordered_map<std::string, const BonusEffectData*>& Index::MapFor() const {
    return bonuses;
}

// Supplies the word used in messages such as "no item with id 'x'" or "expected an array of group
// ids, got a string".
template <class T>
const char* RefNoun();
template <>
const char* RefNoun<ItemData>() {
    return "item";
}
// A CraftData reference may land on an item, construction, plant or character, hence the wider
// wording.
template <>
const char* RefNoun<CraftData>() {
    return "craftable record";
}
template <>
const char* RefNoun<ConstructionData>() {
    return "construction";
}
template <>
const char* RefNoun<PlantData>() {
    return "plant";
}
template <>
const char* RefNoun<CharacterData>() {
    return "character";
}
template <>
const char* RefNoun<GroupData>() {
    return "group";
}
template <>
const char* RefNoun<BonusEffectData>() {
    return "bonus";
}

// State that outlives the individual RecordReaders: they come and go per object, while the work
// they queue here runs once all files have been read.
struct Context {
    // Not owned. It must be set before the first call to Problem, which dereferences it without a
    // check.
    CatalogContents* out = nullptr;
    // One closure per id reference, run in the order queued. Each writes straight into a pointer
    // field of a record, so that record must still exist at the same address.
    std::vector<std::function<void(const Index&)>> links;
    // The same addresses also go into uses. This list drives the resolving; uses adds the file,
    // record and field of each reference and is handed to the caller.
    std::vector<AssetRef*> assets;
    std::vector<AssetUse> uses;

    void Problem(const std::string& file, const std::string& record, const std::string& field,
                 const std::string& message, bool quiet = false) {
        out->problems.push_back({file, record, field, message, quiet});
    }
};

// Gives the "got ..." half of a message. The default branch serves both signed and unsigned
// integers, while a literal with a fraction is "a number", so 2.0 in an integer field reads
// "expected an integer, got a number".
const char* TypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a bool";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        case json::value_t::number_float:
            return "a number";
        default:
            return "an integer";
    }
}

// A bad value as a message shows it: strings quoted (and cut short), anything else by its type.
std::string CatalogReaderShown(const json& v) {
    if (!v.is_string()) return TypeName(v);
    std::string s = v.get<std::string>();
    if (s.size() > 60) s = s.substr(0, 60) + "...";
    return json(s).dump();
}

// Reads the fields of one record object; every field it is not asked for is unknown.
class RecordReader {
public:
    // Keeps references to the object and the context, so both must outlive the reader. The file
    // and label are copied, as callers often pass a temporary label.
    RecordReader(const json& obj, Context& ctx, std::string file, std::string label)
        : obj_(obj), ctx_(ctx), file_(std::move(file)), label_(std::move(label)) {}

    // As with the other scalar getters, an absent key leaves the struct's default in place and is
    // no error, and a value of the wrong type is reported and leaves the default too. An explicit
    // null counts as a wrong type here.
    void Str(const char* key, std::string& out) {
        if (const json* v = Take(key)) {
            if (v->is_string())
                out = v->get<std::string>();
            else
                Wrong(key, "a string", *v);
        }
    }
    // Checks the range before converting, since get<int> would silently wrap. For example
    // 3000000000 is stored as unsigned, does not fit and is reported, and 18446744073709551615
    // would pass as -1 if it were read as int64.
    void Int(const char* key, int& out) {
        const json* v = Take(key);
        if (!v) return;
        if (!v->is_number_integer()) return Wrong(key, "an integer", *v);
        // Unsigned beyond int64 reads as negative through get<int64_t>.
        bool fits = v->is_number_unsigned() ? std::in_range<int>(v->get<uint64_t>())
                                            : std::in_range<int>(v->get<int64_t>());
        if (!fits)
            return Problem(key, "out of range: " + v->dump() + " is not within -2147483648..2147483647");
        out = v->get<int>();
    }
    // Whole numbers are accepted as well. The range test is done on the double: 1e39 is finite
    // there but lies above float's maximum of about 3.4e38, so it is reported and the default
    // stays.
    void Float(const char* key, float& out) {
        const json* v = Take(key);
        if (!v) return;
        if (!v->is_number()) return Wrong(key, "a number", *v);
        // A double beyond float's range would become infinity.
        double d = v->get<double>();
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
            return Problem(key, "out of range: " + v->dump() + " does not fit a float");
        out = static_cast<float>(d);
    }
    void Bool(const char* key, bool& out) {
        if (const json* v = Take(key)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Wrong(key, "true or false", *v);
        }
    }
    // A non-string and an unknown name both fall through to the same message, which lists the
    // accepted names from EnumNames.
    template <class E>
    void Enum(const char* key, E& out) {
        const json* v = Take(key);
        if (!v) return;
        if (v->is_string()) {
            if (auto e = ParseEnum<E>(v->get<std::string>())) {
                out = *e;
                return;
            }
        }
        std::string names;
        for (const EnumName& n : EnumNames<E>()) names += (names.empty() ? "" : ", ") + std::string(n.name);
        // Only a string is quoted back: dumping an arbitrary value recurses through all of it.
        Problem(key, "expected one of " + names + ", got " + CatalogReaderShown(*v));
    }
    // Stores only the name and queues the address of the field; resolving happens at the end of
    // Read. A null leaves the field as it was and queues nothing, but still counts as a known
    // field.
    void Asset(const char* key, AssetRef& out) {
        if (const json* v = Take(key)) {
            if (v->is_null()) return;
            if (!v->is_string()) return Wrong(key, "a name", *v);
            out.name = v->get<std::string>();
            ctx_.assets.push_back(&out);
            ctx_.uses.push_back({file_, label_, key, &out});
        }
    }
    // The kind is a parameter because the elements are created here, unlike a single Asset field,
    // which exists already with its own kind. One non-string element rejects the whole list and
    // leaves it empty.
    void Assets(const char* key, std::vector<AssetRef>& out, AssetKind kind) {
        const json* v = Take(key);
        if (!v) return;
        if (!v->is_array()) return Wrong(key, "an array of names", *v);
        out.assign(v->size(), AssetRef{kind});
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_string()) {
                Wrong(key, "an array of names", *v);
                out.clear();
                return;
            }
            out[i].name = (*v)[i].get<std::string>();
        }
        // Runs as a second loop so that no address is queued until every element has passed.
        // Queuing in the first loop would leave dangling pointers once clear() ran. Uses are
        // labelled by position, as in "actions[1]".
        for (size_t i = 0; i < out.size(); ++i) {
            ctx_.assets.push_back(&out[i]);
            ctx_.uses.push_back({file_, label_, std::string(key) + "[" + std::to_string(i) + "]", &out[i]});
        }
    }
    // A reference by id; null or "" leaves it null.
    template <class T>
    void Ref(const char* key, const T*& out) {
        // T follows from the type of the pointer field, so the declaration in the data struct
        // decides which index the id is looked up in. The pointer is still null when the read
        // function returns and must not be followed there.
        const json* v = Take(key);
        if (!v || v->is_null()) return;
        if (!v->is_string()) return Wrong(key, std::string("the id of a ") + RefNoun<T>(), *v);
        std::string id = v->get<std::string>();
        if (id.empty()) return;
        Link<T>(key, id, out);
    }
    // Checks all elements first, then gives each id a slot and links the slots one by one. An id
    // that is not found is reported and leaves a null in its slot: ["a", "b"] with no "b" ends as
    // two entries, the second null. Users of these lists must allow for that.
    template <class T>
    void Refs(const char* key, std::vector<const T*>& out) {
        const json* v = Take(key);
        if (!v) return;
        if (!v->is_array()) return Wrong(key, std::string("an array of ") + RefNoun<T>() + " ids", *v);
        for (const json& e : *v)
            if (!e.is_string() || e.get<std::string>().empty())
                return Wrong(key, std::string("an array of ") + RefNoun<T>() + " ids", *v);
        // Must reach its final size before linking, because each closure keeps the address of its
        // slot and a later reallocation would strand it.
        out.assign(v->size(), nullptr);
        for (size_t i = 0; i < v->size(); ++i) Link<T>(key, (*v)[i].get<std::string>(), out[i]);
    }
    // Hands out the raw value for fields with nested content and marks the key as known. The
    // caller must check the type itself; an explicit null comes back as a JSON null, not as a null
    // pointer.
    const json* Object(const char* key) { return Take(key); }
    void Problem(const std::string& field, const std::string& message) {
        ctx_.Problem(file_, label_, field, message);
    }
    // Reports the fields nobody read.
    void Finish() {
        // Works only after all getters have been called, since a key not asked for yet would look
        // unknown. It covers just this object's own keys, so each nested object needs its own
        // reader and its own Finish.
        for (auto it = obj_.begin(); it != obj_.end(); ++it)
            if (!used_.count(it.key())) Problem(it.key(), "unknown field");
    }
    Context& Ctx() { return ctx_; }
    const std::string& File() const { return file_; }
    const std::string& Label() const { return label_; }

private:
    const json* Take(const char* key) {
        // Marks the key even when it is absent, which is harmless, as Finish walks the keys that
        // the object really has.
        used_.insert(key);
        auto it = obj_.find(key);
        return it == obj_.end() ? nullptr : &*it;
    }
    void Wrong(const char* key, const std::string& expected, const json& got) {
        Problem(key, "expected " + expected + ", got " + TypeName(got));
    }
    template <class T>
    void Link(const char* key, std::string id, const T*& out) {
        // The strings are copied into the closure because this reader and its JSON document are
        // gone by the time it runs. Only the Context and the target field, captured by address,
        // have to stay alive.
        std::string field = key, file = file_, label = label_;
        Context* ctx = &ctx_;
        ctx_.links.push_back([ctx, &out, id = std::move(id), field, file, label](const Index& index) {
            out = index.Find<T>(id);
            if (!out)
                ctx->Problem(file, label, field, std::string("no ") + RefNoun<T>() + " with id '" + id + "'");
        });
    }

    const json& obj_;
    Context& ctx_;
    std::string file_;
    std::string label_;
    std::set<std::string> used_;
};

// The fields shared by items, constructions, plants and characters; their read functions call this
// on the same reader, so a single Finish covers both parts.
void ReadCraft(RecordReader& r, CraftData& d) {
    r.Str("id", d.id);
    r.Str("title", d.title);
    r.Str("titlech", d.titlech);
    r.Asset("icon", d.icon);
    r.Str("desc", d.desc);
    r.Str("descch", d.descch);
    r.Refs("groups", d.groups);
    r.Bool("craftable", d.craftable);
    r.Int("craft_quantity", d.craft_quantity);
    r.Float("craft_duration", d.craft_duration);
    r.Int("craft_sort_order", d.craft_sort_order);
    r.Ref("craft_near", d.craft_near);
    r.Refs("craft_items", d.craft_items);
    r.Refs("craft_fillers", d.craft_fillers);
    r.Refs("craft_requirements", d.craft_requirements);
    r.Int("craft_xp", d.craft_xp);
    r.Str("craft_xp_type", d.craft_xp_type);
    r.Str("craft_xp_typech", d.craft_xp_typech);
    r.Asset("craft_sound", d.craft_sound);
}

void ReadItem(RecordReader& r, ItemData& d) {
    ReadCraft(r, d);
    r.Enum("type", d.type);
    r.Int("inventory_max", d.inventory_max);
    r.Enum("durability_type", d.durability_type);
    r.Float("durability", d.durability);
    r.Enum("equip_slot", d.equip_slot);
    r.Enum("equip_side", d.equip_side);
    r.Int("armor", d.armor);
    r.Int("bag_size", d.bag_size);
    r.Refs("equip_bonus", d.equip_bonus);
    r.Enum("weapon_type", d.weapon_type);
    r.Int("damage", d.damage);
    r.Float("range", d.range);
    r.Float("attack_speed", d.attack_speed);
    r.Float("attack_cooldown", d.attack_cooldown);
    r.Int("strike_per_attack", d.strike_per_attack);
    r.Float("strike_interval", d.strike_interval);
    r.Int("eat_hp", d.eat_hp);
    r.Int("eat_hunger", d.eat_hunger);
    r.Int("eat_thirst", d.eat_thirst);
    r.Int("eat_happiness", d.eat_happiness);
    r.Refs("eat_bonus", d.eat_bonus);
    r.Float("eat_bonus_duration", d.eat_bonus_duration);
    r.Assets("actions", d.actions, AssetKind::Action);
    r.Int("buy_cost", d.buy_cost);
    r.Int("sell_cost", d.sell_cost);
    r.Ref("container_data", d.container_data);
    r.Ref("plant_data", d.plant_data);
    r.Ref("construction_data", d.construction_data);
    r.Ref("character_data", d.character_data);
    r.Ref("projectile_group", d.projectile_group);
    r.Asset("item_template", d.item_template);
    r.Asset("equipped_template", d.equipped_template);
    r.Asset("projectile_template", d.projectile_template);
}

void ReadConstruction(RecordReader& r, ConstructionData& d) {
    ReadCraft(r, d);
    r.Asset("construction_template", d.construction_template);
    r.Ref("take_item_data", d.take_item_data);
    r.Enum("durability_type", d.durability_type);
    r.Float("durability", d.durability);
}

void ReadPlant(RecordReader& r, PlantData& d) {
    ReadCraft(r, d);
    r.Asset("plant_template", d.plant_template);
    r.Assets("growth_stage_templates", d.growth_stage_templates, AssetKind::Template);
}

void ReadCharacter(RecordReader& r, CharacterData& d) {
    ReadCraft(r, d);
    r.Asset("character_template", d.character_template);
    r.Ref("take_item_data", d.take_item_data);
}

void ReadSpawn(RecordReader& r, SpawnData& d) {
    r.Str("id", d.id);
    // The member has a different name from the key because template is a reserved word in C++.
    r.Asset("template", d.template_ref);
}

void ReadLoot(RecordReader& r, LootData& d) {
    // There is no id among these fields: a loot entry is known by the common "name" field, which
    // Read takes care of for every kind.
    r.Ref("item", d.item);
    r.Int("quantity", d.quantity);
    r.Float("probability", d.probability);
}

void ReadGroup(RecordReader& r, GroupData& d) {
    r.Str("group_id", d.group_id);
    r.Str("title", d.title);
    r.Str("titlech", d.titlech);
    r.Asset("icon", d.icon);
}

void ReadAttribute(RecordReader& r, AttributeData& d) {
    r.Enum("type", d.type);
    r.Str("title", d.title);
    r.Str("titlech", d.titlech);
    r.Float("start_value", d.start_value);
    r.Float("max_value", d.max_value);
    r.Float("value_per_hour", d.value_per_hour);
    r.Float("deplete_hp_loss", d.deplete_hp_loss);
    r.Float("deplete_move_mult", d.deplete_move_mult);
    r.Float("deplete_attack_mult", d.deplete_attack_mult);
}

void ReadBonus(RecordReader& r, BonusEffectData& d) {
    r.Str("effect_id", d.effect_id);
    r.Enum("type", d.type);
    r.Ref("target", d.target);
    r.Float("value", d.value);
}

void ReadLevel(RecordReader& r, LevelData& d) {
    r.Str("id", d.id);
    r.Int("level", d.level);
    r.Int("xp_required", d.xp_required);
    if (const json* v = r.Object("unlock_bonuses")) {
        if (!v->is_array()) {
            r.Problem("unlock_bonuses", "expected an array of bonus objects");
        } else {
            // Sized once up front, as b.Ref below queues the address of target_group inside an
            // element. An element that is not an object is reported and stays in the list with
            // default values, so positions match the JSON.
            d.unlock_bonuses.resize(v->size());
            for (size_t i = 0; i < v->size(); ++i) {
                // Extends the parent's label, giving for example "level 'l1' unlock_bonuses[0]",
                // so a message points at the exact element.
                std::string label = r.Label() + " unlock_bonuses[" + std::to_string(i) + "]";
                if (!(*v)[i].is_object()) {
                    r.Problem("unlock_bonuses", "expected an array of bonus objects");
                    continue;
                }
                RecordReader b((*v)[i], r.Ctx(), r.File(), label);
                b.Enum("bonus", d.unlock_bonuses[i].bonus);
                b.Float("bonus_value", d.unlock_bonuses[i].bonus_value);
                b.Ref("target_group", d.unlock_bonuses[i].target_group);
                b.Finish();
            }
        }
    }
    r.Refs("unlock_craft", d.unlock_craft);
}

void ReadHint(RecordReader& r, HintData& d) {
    r.Str("id", d.id);
    r.Enum("condition", d.condition);
    // Kept as plain text rather than linked through Ref, so a target that matches no record is not
    // reported here.
    r.Str("target", d.target);
    r.Float("value", d.value);
    r.Int("priority", d.priority);
    r.Str("text", d.text);
}

void ReadWeather(RecordReader& r, WeatherData& d) {
    r.Str("id", d.id);
    r.Float("probability", d.probability);
    r.Enum("effect", d.effect);
    r.Asset("weather_fx", d.weather_fx);
    r.Float("light_mult", d.light_mult);
}

// Groups are read inline; a biome that can place nothing is reported but still loads, so the
// other biomes of a world generate.
void ReadBiome(RecordReader& r, BiomeData& d) {
    r.Str("id", d.id);
    r.Float("probability", d.probability);
    r.Bool("starting_zone", d.starting_zone);
    r.Float("elevation", d.elevation);
    r.Bool("is_water", d.is_water);
    if (const json* c = r.Object("floor_color")) {
        // The size test comes first and the loop stops at the first entry that is not a number, so
        // the conversions below only see three or four numbers. [1, 0.5, 0] gets an alpha of 1.
        bool ok = c->is_array() && (c->size() == 3 || c->size() == 4);
        for (size_t i = 0; ok && i < c->size(); ++i) ok = (*c)[i].is_number();
        if (!ok)
            r.Problem("floor_color", "expected [r, g, b] or [r, g, b, a]");
        else
            d.floor_color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                             c->size() == 4 ? (*c)[3].get<float>() : 1.0f};
    }
    // Looks at the field rather than the JSON, so a record that omits probability is judged by the
    // struct's default.
    if (d.probability <= 0) r.Problem("probability", "a biome of probability 0 is never picked");
    const json* v = r.Object("spawns");
    // Uses is_water, so that field has to be read earlier in this function. Water may leave its
    // spawns out or empty; any other biome is reported for it but keeps its record.
    if (!v) {
        if (!d.is_water) r.Problem("spawns", "the biome places no objects");
        return;
    }
    if (!v->is_array()) return r.Problem("spawns", "expected an array of spawn groups");
    if (v->empty() && !d.is_water) r.Problem("spawns", "the biome places no objects");
    // Sized before any field is read: asset references are kept by address.
    d.spawns.resize(v->size());
    for (size_t i = 0; i < v->size(); ++i) {
        std::string label = r.Label() + " spawns[" + std::to_string(i) + "]";
        if (!(*v)[i].is_object()) {
            r.Problem("spawns", "expected an array of spawn groups");
            continue;
        }
        // A reference into the vector sized above; it and the addresses queued through it hold
        // only as long as d.spawns is not resized again.
        BiomeSpawnData& g = d.spawns[i];
        RecordReader gr((*v)[i], r.Ctx(), r.File(), label);
        gr.Str("id", g.id);
        gr.Float("density", g.density);
        gr.Float("variance", g.variance);
        gr.Bool("random_rotation", g.random_rotation);
        gr.Float("random_scale", g.random_scale);
        gr.Bool("see_through", g.see_through);
        if (g.density <= 0) gr.Problem("density", "a density of 0 or less places nothing");
        if (g.variance <= 0) gr.Problem("variance", "expected a variance above 0");
        const json* list = gr.Object("spawns");
        // A missing, null, non-array or empty list gets one message, and the group is kept with no
        // entries of its own.
        if (!list || !list->is_array() || list->empty()) {
            gr.Problem("spawns", "expected a non-empty array of {template, probability}");
        } else {
            // Sized before the loop for the same reason as the outer list: sr.Asset queues the
            // address of each template_ref.
            g.spawns.resize(list->size());
            for (size_t k = 0; k < list->size(); ++k) {
                if (!(*list)[k].is_object()) {
                    gr.Problem("spawns", "expected a non-empty array of {template, probability}");
                    continue;
                }
                // Labels nest, so the second entry of the first group reads "biome 'x' spawns[0]
                // spawns[1]".
                RecordReader sr((*list)[k], r.Ctx(), r.File(), label + " spawns[" + std::to_string(k) + "]");
                sr.Asset("template", g.spawns[k].template_ref);
                sr.Float("probability", g.spawns[k].probability);
                if (!g.spawns[k].template_ref.IsSet()) sr.Problem("template", "missing template");
                if (g.spawns[k].probability < 0) sr.Problem("probability", "expected 0 or more");
                sr.Finish();
            }
            if (g.TotalProbability() <= 0)
                gr.Problem("spawns", "every probability is 0: the group places nothing");
        }
        gr.Finish();
    }
}

void ReadGame(RecordReader& r, GameData& d) {
    r.Float("game_time_mult", d.game_time_mult);
    r.Float("day_light_dir_intensity", d.day_light_dir_intensity);
    r.Float("day_light_ambient_intensity", d.day_light_ambient_intensity);
    r.Float("night_light_dir_intensity", d.night_light_dir_intensity);
    r.Float("night_light_ambient_intensity", d.night_light_ambient_intensity);
    r.Bool("rotate_shadows", d.rotate_shadows);
    r.Float("optim_refresh_rate", d.optim_refresh_rate);
    r.Float("optim_distance_multiplier", d.optim_distance_multiplier);
    r.Float("optim_facing_offset", d.optim_facing_offset);
    r.Bool("optim_turn_off_objects", d.optim_turn_off_objects);
}

void ReadAssets(RecordReader& r, AssetData& d) {
    r.Asset("ui_canvas", d.ui_canvas);
    r.Asset("ui_canvas_mobile", d.ui_canvas_mobile);
    r.Asset("audio_manager", d.audio_manager);
    r.Asset("action_selector", d.action_selector);
    r.Asset("action_progress", d.action_progress);
    r.Asset("item_take_fx", d.item_take_fx);
    r.Asset("item_select_fx", d.item_select_fx);
    r.Asset("item_drag_fx", d.item_drag_fx);
    r.Asset("item_merge_fx", d.item_merge_fx);
    r.Assets("music_playlist", d.music_playlist, AssetKind::Sound);
}

// One row of the dispatch table. The read function creates and fills the record but leaves calling
// Finish and setting the name to Read.
struct Kind {
    const char* name;
    const char* id_field;  // the field that names the record in messages and references
    std::function<std::unique_ptr<DataAsset>(RecordReader&)> read;
};

// Taking the read function as a template argument gives every kind the same signature. The record
// is created on the heap before Fn runs, so the addresses queued while reading stay good when the
// unique_ptr is moved into the results.
template <class T, void (*Fn)(RecordReader&, T&)>
std::unique_ptr<DataAsset> CatalogReaderMake(RecordReader& r) {
    auto d = std::make_unique<T>();
    Fn(r, *d);
    return d;
}

// Built once on first use. A new kind needs a row here, and also a branch in Read's indexing loop
// if its keys are to be checked or referred to. "action" is not listed, because Read skips it
// before searching this table.
const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {
        {"item", "id", CatalogReaderMake<ItemData, ReadItem>},
        {"construction", "id", CatalogReaderMake<ConstructionData, ReadConstruction>},
        {"plant", "id", CatalogReaderMake<PlantData, ReadPlant>},
        {"character", "id", CatalogReaderMake<CharacterData, ReadCharacter>},
        {"spawn", "id", CatalogReaderMake<SpawnData, ReadSpawn>},
        {"loot", "name", CatalogReaderMake<LootData, ReadLoot>},
        {"group", "group_id", CatalogReaderMake<GroupData, ReadGroup>},
        {"attribute", "type", CatalogReaderMake<AttributeData, ReadAttribute>},
        {"bonus", "effect_id", CatalogReaderMake<BonusEffectData, ReadBonus>},
        {"level", "id", CatalogReaderMake<LevelData, ReadLevel>},
        {"weather", "id", CatalogReaderMake<WeatherData, ReadWeather>},
        {"hint", "id", CatalogReaderMake<HintData, ReadHint>},
        {"biome", "id", CatalogReaderMake<BiomeData, ReadBiome>},
        {"game", "name", CatalogReaderMake<GameData, ReadGame>},
        {"assets", "name", CatalogReaderMake<AssetData, ReadAssets>},
    };
    return kinds;
}

// Works on the raw JSON, so a record has a label before any field is read and even if its id has
// the wrong type.
std::string LabelOf(const Kind& kind, const json& obj, size_t index) {
    std::string label = kind.name;
    auto it = obj.find(kind.id_field);
    if (it != obj.end() && it->is_string()) label += " '" + it->get<std::string>() + "'";
    // Levels also show their number: id "a" with level 3 gives "level 'a' level 3".
    if (std::string(kind.name) == "level") {
        auto lv = obj.find("level");
        if (lv != obj.end() && lv->is_number_integer()) label += " level " + std::to_string(lv->get<int>());
    }
    // Falls back to the zero-based position in the file, such as "item #4", when nothing else
    // tells the record apart.
    if (label == kind.name) label += " #" + std::to_string(index);
    return label;
}

// Adds a record under its key; reports a second record with the same key.
template <class T>
void IndexOne(Context& ctx, std::unordered_map<std::string, const T*>& map, const std::string& key,
              const T* rec, const std::string& file, const std::string& label, const char* field,
              const std::string& message, bool quiet = false) {
    // Records without a key are left out; otherwise a second one would be reported as a duplicate
    // of the first.
    if (key.empty()) return;
    // emplace does not replace an existing entry, so the earlier record stays and the problem is
    // filed against the later one.
    if (!map.emplace(key, rec).second) ctx.Problem(file, label, field, message + key, quiet);
}

// Asks in turn and treats whatever is left as a character, which holds for the four kinds built on
// ReadCraft.
const char* CraftKind(const CraftData* c) {
    if (c->GetItem()) return "item";
    if (c->GetConstruction()) return "construction";
    if (c->GetPlant()) return "plant";
    return "character";
}

}  // namespace

// Takes pairs of file name and text. Their order matters: where keys collide, the record read
// first is the one references reach, though the later one stays in the results.
CatalogContents CatalogReader::Read(const std::vector<std::pair<std::string, std::string>>& files) {
    CatalogContents out;
    Context ctx;
    ctx.out = &out;
    struct Source {
        std::string file, label;
    };
    // Runs parallel to out.records, so entry i tells where record i came from. Both lists must
    // grow together, which is why skipped records add to neither.
    std::vector<Source> sources;

    for (const auto& [file, text] : files) {
        // Tested on the raw text before a document is built, so a file nested too deeply is
        // reported and left out as a whole.
        if (std::string deep = engine::JsonDepthError(text); !deep.empty()) {
            ctx.Problem(file, "", "", deep);
            continue;
        }
        // With exceptions turned off, a failed parse returns a discarded value, so the catch block
        // is needed only for files already known to be bad.
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded()) {
            // Parse again with exceptions for a message with the byte position.
            std::string why = "not valid JSON";
            try {
                json again = json::parse(text);
                (void)again;
            } catch (const json::exception& e) {
                // Not only parse errors: a number too large for any type is out_of_range.
                why = e.what();
            }
            ctx.Problem(file, "", "", why);
            continue;
        }
        if (!doc.is_array()) {
            ctx.Problem(file, "", "", "expected an array of records");
            continue;
        }
        // A bad element costs only itself; the remaining records of the file are still read.
        for (size_t i = 0; i < doc.size(); ++i) {
            const json& obj = doc[i];
            std::string where = "record #" + std::to_string(i);
            if (!obj.is_object()) {
                ctx.Problem(file, where, "", "expected an object");
                continue;
            }
            auto k = obj.find("kind");
            if (k == obj.end() || !k->is_string()) {
                ctx.Problem(file, where, "kind", "missing kind");
                continue;
            }
            // Action assets are read by the layer that defines the action classes.
            if (k->get<std::string>() == "action") continue;
            auto kind = std::find_if(Kinds().begin(), Kinds().end(),
                                     [&](const Kind& kd) { return k->get<std::string>() == kd.name; });
            if (kind == Kinds().end()) {
                ctx.Problem(file, where, "kind", "unknown kind '" + k->get<std::string>() + "'");
                continue;
            }
            std::string label = LabelOf(*kind, obj, i);
            RecordReader r(obj, ctx, file, label);
            // Called just to mark "kind" as known, so that Finish does not report it.
            r.Object("kind");
            std::string name;
            // Read here because every kind may carry a name, and held in a local since the record
            // to put it in does not exist yet.
            r.Str("name", name);
            std::unique_ptr<DataAsset> rec = kind->read(r);
            // Must follow both the common fields and kind->read, so that all known keys have been
            // asked for.
            r.Finish();
            rec->name = name;
            out.records.push_back(std::move(rec));
            sources.push_back({file, label});
        }
    }

    // Index every record by the key others use to refer to it; the first one wins.
    Index index;
    // Local rather than part of Index, as it serves only to catch repeated ids and no reference is
    // looked up in it.
    std::unordered_map<std::string, const SpawnData*> spawns;
    for (size_t i = 0; i < out.records.size(); ++i) {
        DataAsset* rec = out.records[i].get();
        const std::string& file = sources[i].file;
        const std::string& label = sources[i].label;
        // One test catches all four craftable kinds, and the typed getters then choose the map.
        // Kinds without a branch in this chain are kept with no key check.
        if (auto* c = dynamic_cast<const CraftData*>(rec)) {
            if (c->id.empty()) ctx.Problem(file, label, "id", "missing id");
            if (auto* item = c->GetItem()) {
                // Also logged, in its own words, when the registry loads.
                IndexOne(ctx, index.items, c->id, item, file, label, "id",
                         "There are two items with this ID: ", true);
            } else if (auto* con = c->GetConstruction()) {
                IndexOne(ctx, index.constructions, c->id, con, file, label, "id",
                         "another construction has the id ");
            } else if (auto* plant = c->GetPlant()) {
                IndexOne(ctx, index.plants, c->id, plant, file, label, "id", "another plant has the id ");
            } else if (auto* ch = c->GetCharacter()) {
                IndexOne(ctx, index.characters, c->id, ch, file, label, "id",
                         "another character has the id ");
            }
            // CraftData.Get finds any kind by id, so an item sharing its id with a construction
            // would be shadowed by whichever loads first.
            auto [first, added] = index.crafts.emplace(c->id, c);
            // Repeats within one kind were reported by IndexOne above, so this covers only
            // different kinds. If item "wood" is read before construction "wood", the construction
            // is reported; a CraftData reference to "wood" gives the item, while a
            // ConstructionData reference still finds the construction.
            if (!c->id.empty() && !added && CraftKind(first->second) != CraftKind(c))
                ctx.Problem(file, label, "id",
                            std::string("the ") + CraftKind(first->second) +
                                " with this id loads first and hides it");
        } else if (auto* g = dynamic_cast<const GroupData*>(rec)) {
            if (g->group_id.empty()) ctx.Problem(file, label, "group_id", "missing group_id");
            IndexOne(ctx, index.groups, g->group_id, g, file, label, "group_id", "another group has the id ");
        } else if (auto* b = dynamic_cast<const BonusEffectData*>(rec)) {
            // An empty effect_id is not reported; the bonus simply cannot be reached by reference.
            IndexOne(ctx, index.bonuses, b->effect_id, b, file, label, "effect_id",
                     "another bonus has the id ");
        } else if (auto* l = dynamic_cast<const LootData*>(rec)) {
            IndexOne(ctx, index.loots, l->name, l, file, label, "name", "another loot entry has the name ");
        } else if (auto* s = dynamic_cast<const SpawnData*>(rec)) {
            if (s->id.empty()) ctx.Problem(file, label, "id", "missing id");
            IndexOne(ctx, spawns, s->id, s, file, label, "id", "another spawn has the id ");
        } else if (auto* lv = dynamic_cast<const LevelData*>(rec)) {
            if (lv->id.empty()) ctx.Problem(file, label, "id", "missing id");
        }
    }

    // Safe to look up only now that the index is complete, which lets a record refer to one
    // further down or in a later file. Unknown ids add their problems here, after those from
    // reading and indexing.
    for (auto& link : ctx.links) link(index);
    for (AssetRef* ref : ctx.assets) AssetResolver::Resolve(*ref);
    // These entries point into the records, so they are valid only while the returned records are
    // alive. Moving the result keeps them valid, because the records themselves stay where they
    // are on the heap.
    out.assets = std::move(ctx.uses);
    return out;
}

// Searches subdirectories too. A path that is not a directory gives an empty list rather than an
// error, and a failure while walking ends the search with the files found so far.
std::vector<std::string> CatalogReader::ListFiles(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The extension has to match exactly, so "items.JSON" is passed over.
        if (!it->is_directory(ec) && it->path().extension() == ".json") files.push_back(it->path().string());
    }
    // Directory iteration has no guaranteed order. Sorting fixes it, which matters because Read
    // lets the first of two records with the same id win.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace Kestrow
