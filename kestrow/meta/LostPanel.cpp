/*
 * Offers a restart from the save or a new game after a loss. Restart takes one coin and one brawn,
 * while OnHome takes neither. Both set the time scale to 1 and hand LevelManager::Loading an
 * action that first changes the game and then hides this panel.
 */
#include "kestrow/meta/LostPanel.h"

#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIde.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/lang/LanguageManager.h"
#include "kestrow/meta/BKMusic.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/LevelManager.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"

KESTROW_REGISTER_COMPONENT(LostPanel);

namespace {
const bool kLostPanelWired = [] {
    engine::UiMethods::Add<LostPanel>("LostPanel", "OnRestart", &LostPanel::OnRestart);
    engine::UiMethods::Add<LostPanel>("LostPanel", "OnHome", &LostPanel::OnHome);
    return true;
}();
}  // namespace

void LostPanel::Reflect(engine::TypeBuilder& t) {
    (void)kLostPanelWired;
    BasePanel::Reflect(t);
}

void LostPanel::ShowPanel() {
    PanelFadeIn();
    BKMusic::PlaySound("Sounds/Lost");
    ClientIdeSystem::Control(ClientIde::ReqOperate, "4");
    AdShow::AdLost();
}

void LostPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdInGame();
}

void LostPanel::ChangeCoins() {
    const std::string n = std::to_string(BrawnManager::Coins());
    SetText("Form/Times", "Times: " + n, "复活次数: " + n);
}

bool LostPanel::Restart() {
    engine::Time::SetTimeScale(1);
    // Both balances are checked before either is charged, so a refused restart costs nothing. With
    // both at 0 the coins panel opens first, and the brawn check is reached on a later try.
    if (BrawnManager::Coins() <= 0) {
        UIManager::ShowPanel<GetCoinsPanel>();
        return false;
    }
    if (BrawnManager::Brawns() <= 0) {
        UIManager::ShowPanel<BrawnPanel>();
        return false;
    }
    BrawnManager::AddBrawns(-1);
    BrawnManager::DelCoins(1);
    ChangeCoins();
    // The panel is found again by type through UIManager, so the action holds no pointer to this
    // object and stays valid however late it runs.
    LevelManager::Loading([] {
        Kestrow::TheGame::Load();
        UIManager::HidePanel<LostPanel>();
    });
    return true;
}

void LostPanel::OnRestart() {
    Restart();
    PlayButton();
}

void LostPanel::OnHome() {
    engine::Time::SetTimeScale(1);
    PlayButton();
    // Cleared before the new game begins, so the old slot size is already gone from the store by
    // then.
    LevelManager::ResetInventorySize();
    LevelManager::Loading([] {
        LevelManager::NewGame();
        UIManager::HidePanel<LostPanel>();
    });
}
