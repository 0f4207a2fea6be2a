/*
 * Builds a fresh little game for each crafting test. SetUp starts it with the catalog, registers
 * the templates that the catalog refers to by name, then lays the floor, makes the player and runs
 * one frame. A test can then fill the inventory with Give, act through craft and read the outcome
 * with Count, while Recipe fetches an entry's crafting data. Catalog and templates must agree: an
 * entry's template name has to be one that SetUp registers.
 */
#pragma once
// A flat test floor with a small crafting catalog: wood and stone, recipes with fillers, a
// station, a bench and a wall to place, and a player built in code.
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Template.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/world/Buildable.h"
#include "kestrow/world/Construction.h"
#include "tests/kestrow/player/PlayerFixture.h"

namespace kestrow_test {

// The recipes differ in one respect each. The club takes a log plus a filler from the group wood,
// to which both log and twig belong; the hammer takes two stones and has a duration; the saw needs
// something of the group station_bench near, which is the bench; secret has ingredients but isn't
// craftable. The wall can be crafted from a stone, and wall_kit is an item that refers to the same
// construction.
inline const char* kCraftCatalog = R"([
  {"kind": "group", "group_id": "wood", "title": "Wood", "titlech": "木材"},
  {"kind": "group", "group_id": "cat_tools", "title": "Tools", "titlech": "工具"},
  {"kind": "group", "group_id": "cat_build", "title": "Buildings", "titlech": "建筑"},
  {"kind": "group", "group_id": "station_bench", "title": "Bench", "titlech": "工作台"},
  {"kind": "attribute", "type": "Hunger", "title": "Hunger", "start_value": 50, "max_value": 100},
  {"kind": "assets", "name": "test", "action_progress": "FX/Progress"},
  {"kind": "item", "id": "log", "title": "Log", "titlech": "原木", "groups": ["wood"], "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "item", "id": "twig", "title": "Twig", "titlech": "树枝", "groups": ["wood"], "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "item", "id": "stone", "title": "Stone", "titlech": "石头", "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "item", "id": "club", "title": "Club", "titlech": "木棒", "groups": ["cat_tools"], "craftable": true,
   "craft_items": ["log"], "craft_fillers": ["wood"], "craft_xp": 3, "craft_xp_type": "crafting", "craft_xp_typech": "zhizuo",
   "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "item", "id": "hammer", "title": "Stone hammer", "titlech": "石锤", "groups": ["cat_tools"], "craftable": true,
   "craft_items": ["stone", "stone"], "craft_duration": 1, "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "item", "id": "saw", "title": "Saw", "titlech": "锯", "groups": ["cat_tools"], "craftable": true,
   "craft_items": ["stone"], "craft_near": "station_bench", "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "item", "id": "secret", "title": "Secret", "titlech": "秘密", "groups": ["cat_tools"], "craftable": false,
   "craft_items": ["stone"], "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "item", "id": "wall_kit", "title": "Wall kit", "titlech": "墙套件", "construction_data": "wall",
   "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "item", "id": "bow", "title": "Bow", "titlech": "弓", "inventory_max": 20, "item_template": "Items/stone"},
  {"kind": "construction", "id": "bench", "title": "Bench", "titlech": "工作台", "groups": ["cat_build", "station_bench"],
   "craftable": true, "craft_items": ["log", "log"], "craft_duration": 1, "construction_template": "Constructions/bench"},
  {"kind": "construction", "id": "wall", "title": "Wall", "titlech": "墙", "groups": ["cat_build"],
   "craftable": true, "craft_items": ["stone"], "construction_template": "Constructions/wall"}
])";

class CraftTest : public PlayerTest {
protected:
    void SetUp() override {
        StartGame("craft", "craft.json", kCraftCatalog);
        // One template serves all the items, since each item entry in the catalog names
        // "Items/stone".
        engine::TemplateLibrary::Register(
            "Items/stone",
            {{"name", "stone"},
             {"components", {{{"type", "Selectable"}}, {{"type", "Item"}, {"snap_to_ground", false}}}}});
        engine::TemplateLibrary::Register("FX/Progress", {{"name", "progress"}});
        // The bench is registered as a station and the wall isn't, so the saw's recipe depends on
        // a bench being near.
        RegisterConstruction("bench", 1.0f, true);
        RegisterConstruction("wall", 0.4f, false);
        Kestrow::PlayerData::NewGame("test");
        ground = engine::Object::Create("Ground");
        ground->layer = 9;
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        // The floor is 1 thick, so with its centre at -0.5 its top lies at height 0, where
        // constructions are placed with their base.
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        player = MakePlayer();
        craft = player->Crafting();
        Frame();
    }

    // A box on layer 0 with a coloured model, a selectable, and the construction kinds.
    static void RegisterConstruction(const std::string& id, float size, bool station) {
        // The collider's centre is raised by half its size, so the box stands on the object's
        // origin: the bench, of size 1, reaches from 0 to 1, and the wall from 0 to 0.4.
        engine::Json comps = {
            {{"type", "BoxCollider"}, {"size", {size, size, size}}, {"center", {0, size / 2, 0}}},
            {{"type", "Selectable"}, {"use_range", 1.5}},
            {{"type", "Construction"}, {"data", id}},
            {{"type", "Buildable"}, {"build_obstacle_radius", 0.2}}};
        // The station serves cat_tools, the group of the club, hammer, saw and secret.
        if (station)
            comps.push_back({{"type", "CraftStation"}, {"craft_groups", {"cat_tools"}}, {"range", 3}});
        engine::Json model = {{"name", "Model"},
                              {"components",
                               {{{"type", "MeshRenderer"},
                                 {"mesh", {{"shape", "box"}, {"size", {size, size, size}}}},
                                 {"materials", {{{"color", {0.5, 0.4, 0.3, 1}}}}}}}}};
        // The name is put together from the id, so the id must match the end of
        // construction_template in the catalog.
        engine::TemplateLibrary::Register("Constructions/" + id,
                                          {{"name", id}, {"components", comps}, {"children", {model}}});
    }

    // Puts items straight into the inventory data, without a pickup in the world, so a test can
    // start from an exact stock.
    void Give(const char* id, int n) { player->InventoryData()->AddItem(id, n, 0, ""); }
    int Count(const char* id) const { return player->Inventory()->CountItem(Data(id)); }
    // Looks the entry up in the loaded catalog, so it is of use only after StartGame has run.
    static const Kestrow::CraftData* Recipe(const char* id) { return Kestrow::CraftData::Get(id); }

    // Null until SetUp fills them in; craft is the crafting part of player, and the fixture itself
    // deletes none of the three.
    engine::Object* ground = nullptr;
    Kestrow::PlayerCharacter* player = nullptr;
    Kestrow::PlayerCharacterCraft* craft = nullptr;
};

}  // namespace kestrow_test
