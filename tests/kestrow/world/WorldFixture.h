#pragma once
// A small island for world tests: a catalog of a few items, groups and a hut, item and hut
// templates, a fresh saved game in a temporary folder and the game hooks installed.
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TheData.h"
#include "kestrow/save/PlayerData.h"
#include "tests/kestrow/GameFixture.h"

namespace kestrow_test {

inline const char* kIslandCatalog = R"([
  {"kind": "group", "group_id": "water", "title": "Water"},
  {"kind": "group", "group_id": "wood", "title": "Wood"},
  {"kind": "group", "group_id": "food", "title": "Food"},
  {"kind": "item", "id": "bowl", "title": "Bowl", "item_template": "Items/bowl"},
  {"kind": "item", "id": "berry", "title": "Berry", "groups": ["food"], "durability_type": "Spoilage",
   "durability": 10, "container_data": "bowl", "item_template": "Items/berry"},
  {"kind": "item", "id": "stone", "title": "Stone", "item_template": "Items/stone"},
  {"kind": "item", "id": "bucket", "title": "Bucket", "actions": ["FillWater"], "item_template": "Items/stone"},
  {"kind": "construction", "id": "hut", "title": "Hut", "construction_template": "Build/hut",
   "durability_type": "UsageTime", "durability": 5},
  {"kind": "construction", "id": "wall", "title": "Wall", "construction_template": "Build/hut"}
])";

class WorldTest : public GameTest {
protected:
    void SetUp() override {
        StartGame("world", "island.json", kIslandCatalog);
        for (const char* name : {"Items/bowl", "Items/berry", "Items/stone"})
            engine::TemplateLibrary::Register(
                name,
                {{"name", name},
                 {"components", {{{"type", "Selectable"}}, {{"type", "Item"}, {"snap_to_ground", false}}}}});
        engine::TemplateLibrary::Register(
            "Build/hut",
            {{"name", "hut"}, {"components", {{{"type", "Selectable"}}, {{"type", "Construction"}}}}});
        Kestrow::PlayerData::NewGame("test");
    }
    // Reads the catalog again, so item actions added since resolve.
    static void ReloadCatalog() {
        Kestrow::CatalogStore::Reload("");
        Kestrow::TheData::LoadAll("");
    }
};

}  // namespace kestrow_test
