#include "kestrow/meta/LevelManager.h"

#include "engine/core/Settings.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/save/PlayerData.h"

namespace {
// Zero doubles as "not read yet", so a stored level of 0 is looked up again on each call.
int g_level = 0;
}

int LevelManager::Level() {
    if (g_level == 0) g_level = engine::Settings::GetInt(levelPPName);
    return g_level;
}

void LevelManager::SetLevel(int v) {
    g_level = v;
    engine::Settings::SetInt(levelPPName, v);
    engine::Settings::Save();
}

void LevelManager::ResetCache() { g_level = 0; }

// Play goes on with the saved game where it stands, not at the island's spawn point.
void LevelManager::StartLevel() { Kestrow::TheGame::Continue(kWorldScene); }

void LevelManager::ResetInventorySize() {
    engine::Settings::SetInt("InventoryData.size", 0);
    engine::Settings::Save();
}

void LevelManager::NewGame() {
    // From the menu there is no world to restart in, so the new game goes to the island.
    Kestrow::TheGame::NewGame(Kestrow::PlayerData::GetLastSave(), kWorldScene);
}

void LevelManager::Loading(std::function<void()> action) {
    // When no bar can be shown the action runs directly, so the caller's next step isn't lost.
    if (LoadPanel* bar = UIManager::ShowPanel<LoadPanel>())
        bar->GoMain(std::move(action));
    else if (action)
        action();
}
