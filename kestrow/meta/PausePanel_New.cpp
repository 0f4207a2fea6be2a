/*
 * Stops game time when the pause panel is shown and carries out the choice that ends the pause.
 * The time scale is the state its methods share: ShowPanel sets it to 0, and resuming, restarting,
 * going home or starting anew sets it back to 1, while saving leaves it alone. Changes of scene
 * are handed to LevelManager::Loading as callbacks, which do the actual switch.
 */
#include "kestrow/meta/PausePanel_New.h"
#include "kestrow/ui/FeedbackToast.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/game/SceneNav.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/LevelManager.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"

KESTROW_REGISTER_COMPONENT(PausePanel_New);

namespace {
const bool kPausePanelNewWired = [] {
    using engine::UiMethods;
    UiMethods::Add<PausePanel_New>("PausePanel_New", "OnResume", &PausePanel_New::OnResume);
    UiMethods::Add<PausePanel_New>("PausePanel_New", "OnRestart", &PausePanel_New::OnRestart);
    UiMethods::Add<PausePanel_New>("PausePanel_New", "OnHome", &PausePanel_New::OnHome);
    UiMethods::Add<PausePanel_New>("PausePanel_New", "OnSave", &PausePanel_New::OnSave);
    UiMethods::Add<PausePanel_New>("PausePanel_New", "OnNew", &PausePanel_New::OnNew);
    return true;
}();
}  // namespace

void PausePanel_New::Reflect(engine::TypeBuilder& t) {
    (void)kPausePanelNewWired;
    BasePanel::Reflect(t);
}

void PausePanel_New::ShowPanel() {
    PanelFadeIn();
    engine::Time::SetTimeScale(0);
    AdShow::AdPause();
}

void PausePanel_New::OnResume() {
    engine::Time::SetTimeScale(1);
    AdShow::AdInGame();
    UIManager::HidePanel<PausePanel_New>();
    PlayButton();
}

void PausePanel_New::OnRestart() {
    engine::Time::SetTimeScale(1);
    // The restart is paid for before anything loads; if the stamina is refused, the scene stays
    // and BrawnPanel opens.
    if (!BrawnManager::SpendForPlay()) {
        UIManager::ShowPanel<BrawnPanel>();
        PlayButton();
        return;
    }
    const std::string scene = Kestrow::SceneNav::GetCurrentScene();
    // The name is captured by value, so the callback does not depend on this method's local
    // variable.
    LevelManager::Loading([scene] { Kestrow::SceneNav::GoTo(scene); });
    UIManager::HidePanel<PausePanel_New>();
    PlayButton();
}

void PausePanel_New::OnHome() {
    // Here the time scale is restored inside the callback, so the clock stays stopped until
    // Loading runs it. The callback captures nothing and does not need this panel to be alive.
    LevelManager::Loading([] {
        engine::Time::SetTimeScale(1);
        Kestrow::SceneNav::GoTo(LevelManager::kMenuScene);
        UIManager::HidePanel<PausePanel_New>();
        AdShow::AdHome();
    });
    PlayButton();
}

void PausePanel_New::OnSave() {
    PlayButton();
    AdShow::AdInGame();
    Kestrow::TheGame* game = Kestrow::TheGame::Get();
    // The null test comes first, so Save is called only on a running game. Either failure leaves
    // before the message panel, which therefore appears only after a successful save.
    if (!game || !game->Save()) {
        engine::Log::Warning("Pause: nothing saved (no game running, or the slot could not be written)");
        return;
    }
    Kestrow::FeedbackToast::Saved(false, false);  // the message panel says it
    UIManager::ShowPanel<MsgPanel>();
}

void PausePanel_New::OnNew() {
    engine::Time::SetTimeScale(1);
    PlayButton();
    // Done before Loading is called, so the size is already reset when the callback reaches
    // NewGame.
    LevelManager::ResetInventorySize();
    LevelManager::Loading([] {
        LevelManager::NewGame();
        UIManager::HidePanel<PausePanel_New>();
    });
}
