/*
 * Builds and tears down the game state around each test, so no world, catalog, action or save
 * carries over from one test to the next. SetUp resets the engine, installs the game, points
 * saving at its own folder, loads the catalog from a string, registers the templates that the
 * catalog names, and starts a new game last. Nothing runs on its own after that: a test moves time
 * forward with Frame. SetUp leaves the action library empty, so a test that needs actions adds
 * them and then calls ReloadCatalog.
 */
#pragma once
// A small island for world tests: a catalog of a few items, groups and a hut, item and hut
// templates, a fresh saved game in a temporary folder and the game hooks installed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/world/ActionLibrary.h"

namespace kestrow_test {

// The bucket names the action FillWater, which no record here defines; a test has to supply it.
// Stone and bucket share one template, as do hut and wall, so the template name doesn't tell them
// apart. Hut and berry have a durability, while wall and stone have none.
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

class WorldTest : public testing::Test {
protected:
    void SetUp() override {
        engine::World::ResetForTests();
        engine::SceneManager::Reset();
        engine::Log::Clear();
        // A fixed seed makes random rolls repeat from run to run.
        engine::Random::InitState(7);
        Kestrow::GameSetup::Install();
        Kestrow::ActionLibrary::Clear();
        // The process id keeps test programs that run side by side out of each other's folder.
        // Tests in one process share the name, so TearDown has to empty it.
        folder_ = std::filesystem::temp_directory_path() / ("kestrow_world_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        Kestrow::SaveTool::SetFolder(folder_.string());
        Kestrow::CatalogStore::UseFiles({{"island.json", kIslandCatalog}});
        Kestrow::TheData::LoadAll("");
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
    void TearDown() override {
        engine::World::ResetForTests();
        Kestrow::PlayerData::Unload();
        Kestrow::CatalogStore::Reset();
        Kestrow::ActionLibrary::Clear();
        // With an error code, remove_all reports a failure instead of throwing, so a leftover file
        // can't fail the test.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static void Frame(float dt = 1.0f / 60) { engine::World::RunFrame(dt); }
    // Reads the catalog again, so item actions added since resolve.
    static void ReloadCatalog() {
        Kestrow::CatalogStore::Reload("");
        Kestrow::TheData::LoadAll("");
    }

    std::filesystem::path folder_;
};

}  // namespace kestrow_test
