/*
 * Sets up a small complete game for the tests that derive from it. SetUp starts the game on the
 * JSON catalog, loads the combat actions, registers the templates that the catalog names, begins a
 * new save and lays the ground. A test then calls Hero for a player and handles items with Give,
 * Wield and Count, while Seconds lets game time pass. Catalog, templates and actions are tied
 * together by name strings alone, so a name changed on one side breaks the link without a compile
 * error.
 */
#pragma once
// A field for growing and fighting: a catalog with weapons, ammunition, a watering can, a carrot
// plant of three stages and a tree that regrows, their templates built in code, a ground slab on
// the floor layer and a player with every sibling.
#include <fstream>
#include <sstream>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/ActionLibrary.h"
#include "tests/kestrow/player/PlayerFixture.h"

namespace kestrow_test {

// Records refer to each other by id. The sword's equip_bonus names beast_slayer, whose target is
// the beast group that World/target carries, and the bow's projectile_group is the group of the
// arrow item. Stone stacks to 1 only, so eight stones fill the hero's eight slots.
inline const char* kGrowFightCatalog = R"([
  {"kind": "group", "group_id": "axe", "title": "Axe"},
  {"kind": "group", "group_id": "arrow", "title": "Arrows"},
  {"kind": "group", "group_id": "watering", "title": "Watering"},
  {"kind": "group", "group_id": "beast", "title": "Beast"},
  {"kind": "attribute", "type": "Health", "title": "Health", "start_value": 100, "max_value": 100,
   "value_per_hour": 0},
  {"kind": "assets", "name": "test", "action_progress": "FX/Progress"},
  {"kind": "bonus", "effect_id": "beast_slayer", "type": "AttackBoost", "value": 0.5, "target": "beast"},
  {"kind": "item", "id": "wood", "title": "Wood", "inventory_max": 50, "item_template": "Items/thing"},
  {"kind": "item", "id": "carrot", "title": "Carrot", "inventory_max": 10, "item_template": "Items/thing"},
  {"kind": "item", "id": "stone", "title": "Stone", "inventory_max": 1, "item_template": "Items/thing"},
  {"kind": "item", "id": "sword", "title": "Sword", "type": "Equipment", "equip_slot": "Hand", "weapon_type": "WeaponMelee",
   "damage": 8, "range": 1.4, "attack_cooldown": 1, "strike_per_attack": 1, "durability_type": "UsageCount", "durability": 50,
   "equip_bonus": ["beast_slayer"],
   "item_template": "Items/thing"},
  {"kind": "item", "id": "axe", "title": "Axe", "type": "Equipment", "equip_slot": "Hand", "weapon_type": "WeaponMelee",
   "groups": ["axe"], "damage": 10, "range": 1.2, "item_template": "Items/thing"},
  {"kind": "item", "id": "bow", "title": "Bow", "type": "Equipment", "equip_slot": "Hand", "weapon_type": "WeaponRanged",
   "damage": 9, "range": 12, "attack_cooldown": 1, "strike_per_attack": 1, "projectile_group": "arrow",
   "item_template": "Items/thing"},
  {"kind": "item", "id": "arrow", "title": "Arrow", "groups": ["arrow"], "damage": 2, "inventory_max": 50,
   "projectile_template": "Projectiles/arrow", "item_template": "Items/thing"},
  {"kind": "item", "id": "can", "title": "Watering can", "type": "Equipment", "equip_slot": "Hand", "groups": ["watering"],
   "durability_type": "UsageCount", "durability": 10, "item_template": "Items/thing"},
  {"kind": "loot", "name": "tree_wood", "item": "wood", "quantity": 3, "probability": 1.0},
  {"kind": "plant", "id": "carrot_plant", "title": "Carrot", "plant_template": "Plants/c2",
   "growth_stage_templates": ["Plants/c0", "Plants/c1", "Plants/c2"]},
  {"kind": "spawn", "id": "tree", "template": "World/tree"},
  {"kind": "spawn", "id": "target", "template": "World/target"}
])";

class GrowFightTest : public PlayerTest {
protected:
    void SetUp() override {
        StartGame("growfight", "growfight.json", kGrowFightCatalog);
        // The shipped combat actions, which the plant templates below list.
        std::ifstream in(std::string(KESTROW_SOURCE_DIR) + "/content/data/actions/combat.json");
        // LoadFiles takes pairs of file name and text, so the file is read whole into one string
        // first. If it cannot be opened, that string is empty.
        std::stringstream text;
        text << in.rdbuf();
        Kestrow::ActionLibrary::LoadFiles({{"combat.json", text.str()}});
        using J = nlohmann::json;
        // Wraps a component list in the object form that Register expects. The list is taken by
        // value and moved on, so callers can pass temporaries.
        auto reg = [](const char* name, J components) {
            engine::TemplateLibrary::Register(name, {{"name", name}, {"components", std::move(components)}});
        };
        // Every item in the catalog shares this template, so an item object is told apart by its
        // data, not by its template.
        reg("Items/thing",
            J::array({{{"type", "Selectable"}}, {{"type", "Item"}, {"snap_to_ground", false}}}));
        reg("FX/Progress", J::array());
        reg("Equipped/axe", J::array({{{"type", "EquipItem"}}}));
        // Each stage is a template of its own with a grow_time of 8 hours. The names chosen below
        // must keep the order of growth_stage_templates in the catalog, so that stage 1 is
        // Plants/c1.
        for (int stage = 0; stage < 3; ++stage) {
            J plant = {{"type", "Plant"}, {"growth_stage", stage}, {"grow_time", 8}};
            // Only the last stage bears fruit, one hour being enough for it, and harvesting kills
            // the plant.
            if (stage == 2)
                plant.update({{"fruit", "carrot"}, {"fruit_grow_time", 1}, {"death_on_harvest", true}});
            reg(stage == 0   ? "Plants/c0"
                : stage == 1 ? "Plants/c1"
                             : "Plants/c2",
                J::array({{{"type", "Selectable"}, {"actions", {"Harvest", "WaterPlant"}}},
                          {{"type", "Destructible"}, {"hp", 5}},
                          plant}));
        }
        // The spawn_data "tree" is the catalog record whose template is this one, so a felled tree
        // can grow back as its own kind. A probability of 1 takes chance out of the tests; the
        // duration of 10 and the range of 5 are what they check the regrowth record against.
        reg("World/tree", J::array({{{"type", "Selectable"}},
                                    {{"type", "Spawnable"}},
                                    {{"type", "Destructible"},
                                     {"hp", 30},
                                     {"required_item", "axe"},
                                     {"loots", {"tree_wood"}},
                                     {"xp", 3},
                                     {"xp_type", "gathering"}},
                                    {{"type", "Regrowth"},
                                     {"spawn_data", "tree"},
                                     {"probability", 1},
                                     {"duration", 10},
                                     {"range", 5}}}));
        // The box is 2 high and centred at height 1, so it stands on the ground and reaches from 0
        // to 2.
        reg("World/target", J::array({{{"type", "Selectable"}, {"groups", {"beast"}}},
                                      {{"type", "Spawnable"}},
                                      {{"type", "BoxCollider"}, {"size", {1, 2, 1}}, {"center", {0, 1, 0}}},
                                      {{"type", "Destructible"},
                                       {"hp", 100},
                                       {"armor", 2},
                                       {"attack_melee_only", false},
                                       {"target_team", "Enemy"},
                                       {"loots", {"tree_wood"}},
                                       {"xp", 7},
                                       {"xp_type", "hunting"},
                                       {"hp_bar", "UI/bar"}}}));
        reg("UI/bar", J::array({{{"type", "HPBar"}}}));
        J arrow = J::array({{{"type", "Projectile"}, {"speed", 20}, {"gravity", 0}}});
        reg("Projectiles/arrow", arrow);
        Kestrow::PlayerData::NewGame("test");
        engine::Object* ground = engine::Object::Create("Ground");
        ground->layer = 9;
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        // The slab is 1 thick, so with its centre at -0.5 its top lies at height 0, where the
        // tests place things.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
    }

    // A player with health and a main inventory of 8 slots, at pos.
    Kestrow::PlayerCharacter* Hero(engine::Vec3 pos = {0, 0, 0}) {
        // Health replaces whatever attribute list the player came with. Both fields are set before
        // the Frame below, so that frame already runs with them.
        Kestrow::PlayerCharacter* p = MakePlayer(0, pos);
        p->GetComponent<Kestrow::PlayerCharacterAttribute>()->attributes = {
            Kestrow::CatalogStore::FindAttribute(Kestrow::AttributeType::Health)};
        p->GetComponent<Kestrow::PlayerCharacterInventory>()->inventory_size = 8;
        Frame();
        return p;
    }
    // The id must be in the catalog. The caller is not told whether all n items fitted; use Count
    // to find out.
    static void Give(Kestrow::PlayerCharacter* p, const char* id, int n = 1) {
        p->Inventory()->GainItem(Kestrow::ItemData::Get(id), n);
    }
    // Gives the item, then searches the main inventory for its slot, because EquipItem takes a
    // slot number and not an id. If no slot holds the id, nothing is equipped.
    static void Wield(Kestrow::PlayerCharacter* p, const char* id) {
        Give(p, id);
        Kestrow::InventoryData* main = p->Inventory()->InventoryData();
        for (const auto& [slot, e] : main->items)
            if (e && e->item_id == id) {
                // Return at once: equipping works on the inventory whose map is being walked here.
                p->Inventory()->EquipItem(slot);
                return;
            }
    }
    static int Count(Kestrow::PlayerCharacter* p, const char* id) {
        return p->Inventory()->CountItem(Kestrow::ItemData::Get(id));
    }
    // Runs frames for that many seconds of game time.
    static void Seconds(float s, float dt = 1.0f / 60) {
        // The last frame may run past s by less than dt: 0.7 s at 1/60 takes about 42 frames. dt
        // must be above zero, or the loop does not end.
        for (float t = 0; t < s; t += dt) Frame(dt);
    }
};

}  // namespace kestrow_test
