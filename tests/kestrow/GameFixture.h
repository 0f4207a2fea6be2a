#pragma once
// The one place that knows the game-wide state a test can leave behind, and a fixture that
// starts each test on a fresh game: a catalog, a saved-game folder of its own, the game set up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/bridge/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "kestrow/bridge/ClientIdeMessage.h"
#include "kestrow/controls/KeyBindings.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/AdShow.h"
#include "kestrow/game/GameSetup.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/LevelManager.h"
#include "kestrow/meta/MenuScenes.h"
#include "kestrow/meta/MetaClock.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/save/SaveTool.h"
#include "kestrow/world/ActionLibrary.h"

namespace kestrow_test {

// Clears every game-wide piece of state, objects first since their destroy hooks still read
// the rest. A new global a test must not inherit is cleared here and nowhere else.
inline void ResetGame(unsigned seed = 7) {
    engine::World::ResetForTests();
    engine::SceneManager::Reset();
    engine::Log::Clear();
    engine::Random::InitState(seed);
    Kestrow::PlayerData::Unload();
    Kestrow::SaveTool::SetReadOnly("");
    engine::Settings::SetReadOnly("");
    // A store left open on an earlier test's folder (deleted since) would fail every save's
    // flush of the last slot.
    engine::Settings::Open("");
    Kestrow::KeyBindings::Forget();
    Kestrow::CatalogStore::Reset();
    Kestrow::ActionLibrary::Clear();
    Kestrow::AdShow::ClearSent();
    engine::HostBridge::Reset();
    ClientIdeMessage::ResetState();
    BrawnManager::ResetCache();
    LevelManager::ResetCache();
    MenuScene::ResetGreeting();
    MetaClock::Set(std::nullopt);
    Kestrow::TheGame::SetMobileForTests(true);
}

class GameTest : public testing::Test {
protected:
    // A fresh game on `catalog` (read as the file `catalog_file`), saving into a temporary folder
    // named after `name`.
    void StartGame(const std::string& name, const std::string& catalog_file, const char* catalog) {
        ResetGame();
        Kestrow::GameSetup::Install();
        folder_ =
            std::filesystem::temp_directory_path() / ("kestrow_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        Kestrow::SaveTool::SetFolder(folder_.string());
        Kestrow::CatalogStore::UseFiles({{catalog_file, catalog}});
        Kestrow::TheData::LoadAll("");
    }
    void TearDown() override {
        ResetGame();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    static void Frame(float dt = 1.0f / 60) { engine::World::RunFrame(dt); }

    std::filesystem::path folder_;
};

}  // namespace kestrow_test
