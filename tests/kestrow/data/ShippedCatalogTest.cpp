/*
 * Loads the catalog from the shipped content folder and checks that it holds what the game asks
 * for by name and that its records are complete. The first test looks up fixed ids of each kind,
 * and the second walks through the records and applies rules that depend on their role. The
 * catalog and its content root are shared by the process, so the fixture resets the one and
 * restores the other after a test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "kestrow/data/AssetData.h"
#include "kestrow/data/BiomeData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/GameData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/LevelData.h"
#include "kestrow/data/PlantData.h"
#include "kestrow/data/SpawnData.h"
#include "kestrow/data/TheData.h"
#include "kestrow/data/WeatherData.h"

using namespace Kestrow;

namespace {

// The island's catalog as shipped: what later systems rely on being there.
class ShippedCatalog : public testing::Test {
protected:
    void SetUp() override {
        // Drops whatever an earlier test left loaded, so the load below reads from the folder set
        // here.
        CatalogStore::Reset();
        CatalogStore::SetContentRoot(std::string(KESTROW_SOURCE_DIR) + "/content");
        TheData::LoadAll("");
    }
    void TearDown() override {
        CatalogStore::Reset();
        CatalogStore::SetContentRoot("content");
    }
};

TEST_F(ShippedCatalog, LoadsCleanlyWithEveryIdTheGameGrantsByName) {
    EXPECT_TRUE(CatalogStore::Problems().empty());
    // A lower bound, so new items can be added without touching the test.
    EXPECT_GE(ItemData::GetAll().size(), 55u);
    for (const char* id :
         {"map",         "scroll_gun", "bread",       "pokebowl",      "baseball_bat", "slingshot",
          "bow",         "spear",      "backpack",    "helmet_wood",   "wood",         "branch",
          "stone",       "flint",      "fibre",       "clay",          "iron_ore",     "iron_bar",
          "berries",     "carrot",     "carrot_seed", "wheat",         "wheat_seed",   "raw_meat",
          "cooked_meat", "raw_fish",   "cooked_fish", "coconut",       "bottle_empty", "bottle_water",
          "torch",       "axe",        "pickaxe",     "shovel",        "hoe",          "watering_can",
          "fishing_rod", "arrow",      "pebble",      "leather_armor", "boots",        "book"})
        EXPECT_NE(ItemData::Get(id), nullptr) << id;
    for (const char* id : {"campfire", "furnace", "workbench", "storage_chest", "wooden_wall", "wooden_door",
                           "bed", "tent", "fence", "trap", "tower", "farm_plot", "mixing_pot"})
        EXPECT_NE(ConstructionData::Get(id), nullptr) << id;
    for (const char* id : {"berry_bush", "carrot_plant", "wheat_plant", "tree_sapling"})
        EXPECT_NE(PlantData::Get(id), nullptr) << id;
    for (const char* id : {"chicken", "rabbit", "deer", "wolf", "bear", "dog", "horse", "bird"})
        EXPECT_NE(CharacterData::Get(id), nullptr) << id;
    for (const char* track : {"gathering", "crafting", "fishing", "combat"})
        EXPECT_GE(LevelData::GetMaxLevel(track)->level, 3) << track;
    for (AttributeType a : {AttributeType::Health, AttributeType::Hunger, AttributeType::Thirst,
                            AttributeType::Happiness, AttributeType::Heat})
        EXPECT_NE(CatalogStore::FindAttribute(a), nullptr);
    std::set<std::string> weathers;
    for (const WeatherData* w : CatalogStore::GetWeathers()) weathers.insert(w->id);
    // Unlike the id lists around it, this is an exact match: adding or renaming a weather means
    // changing this line too. The set makes the order of loading irrelevant.
    EXPECT_EQ(weathers, (std::set<std::string>{"clear", "cloudy", "rain", "storm"}));
    for (const char* id : {"meadow", "forest", "beach", "rocky_hills", "lake"})
        EXPECT_NE(BiomeData::Get(id), nullptr) << id;
    ASSERT_NE(CatalogStore::GetGameData(), nullptr);
    EXPECT_FLOAT_EQ(CatalogStore::GetGameData()->game_time_mult, 24);
    EXPECT_TRUE(CatalogStore::GetAssetData()->ui_canvas_mobile.IsSet());
    EXPECT_FALSE(SpawnData::GetAll().empty());
}

TEST_F(ShippedCatalog, EveryRecordIsWrittenInBothLanguagesAndWiredForItsRole) {
    std::set<std::string> tracks;
    for (const LevelData* l : LevelData::GetAll()) tracks.insert(l->id);
    for (const CraftData* c : CraftData::GetAll()) {
        EXPECT_FALSE(c->title.empty() || c->titlech.empty() || c->desc.empty() || c->descch.empty()) << c->id;
        // A record that gives no experience may leave its track out. One that does needs a real
        // track in both fields, because the getter returns craft_xp_typech when the language is
        // Chinese, and an unknown id there would find no level.
        if (c->craft_xp > 0) {
            EXPECT_TRUE(tracks.count(c->craft_xp_type)) << c->id;
            EXPECT_TRUE(tracks.count(c->craft_xp_typech)) << c->id;
        }
    }
    for (const ItemData* i : ItemData::GetAll()) {
        EXPECT_TRUE(i->CanBeDropped()) << i->id;
        EXPECT_FALSE(i->actions.empty()) << i->id;
        if (i->type == ItemType::Equipment) {
            EXPECT_NE(i->equip_slot, EquipSlot::None) << i->id;
        }
        if (i->IsRangedWeapon()) {
            // Stops here if the group is absent, since the search for ammunition below depends on
            // it.
            ASSERT_NE(i->projectile_group, nullptr) << i->id;
            // Counts the items that could serve as ammunition: they must be in the weapon's
            // projectile group and also name a projectile template. With a count of 0 the weapon
            // would have nothing to shoot.
            int ammo = 0;
            for (const ItemData* a : ItemData::GetAll())
                ammo += a->HasGroup(i->projectile_group) && a->projectile_template.IsSet();
            EXPECT_GT(ammo, 0) << i->id;
        }
        if (i->container_data) {
            // The container is what remains when the item is used up or spoils, so an item without
            // durability would have no way to leave it behind.
            EXPECT_TRUE(i->HasDurability()) << i->id;
        }
    }
    // The list mixes the kinds of records. The cast gives null for those that are not groups, and
    // they are skipped.
    for (const DataAsset* r : CatalogStore::Records(""))
        if (auto* g = dynamic_cast<const GroupData*>(r)) {
            EXPECT_FALSE(g->title.empty() || g->titlech.empty()) << g->group_id;
        }
    // A full water bottle spoils into an empty one.
    EXPECT_EQ(ItemData::Get("bottle_water")->container_data, ItemData::Get("bottle_empty"));
    EXPECT_TRUE(ItemData::Get("backpack")->IsBag());
}

}  // namespace
