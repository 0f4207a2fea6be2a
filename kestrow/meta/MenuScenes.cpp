#include "kestrow/meta/MenuScenes.h"

#include "engine/core/Routine.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIde.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/game/AutoSave.h"
#include "kestrow/meta/BKMusic.h"
#include "kestrow/meta/FDPanel.h"
#include "kestrow/meta/GameOptions.h"
#include "kestrow/meta/LevelManager.h"
#include "kestrow/meta/MainPanel.h"
#include "kestrow/meta/SignPanel.h"
#include "kestrow/meta/StartPanel.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"

KESTROW_REGISTER_COMPONENT(StartScene);
KESTROW_REGISTER_COMPONENT(MenuScene);
KESTROW_REGISTER_COMPONENT(GameScene);
KESTROW_REGISTER_COMPONENT(FDScene);
KESTROW_REGISTER_COMPONENT(FDYScene);
KESTROW_REGISTER_COMPONENT(Loading);
KESTROW_REGISTER_COMPONENT(mainMenu);

namespace {
bool g_greeted = false;
// Greetings still to show in this launch, next first.
std::vector<std::string>& GreetQueue() {
    static std::vector<std::string> q;
    return q;
}

// Shows the next greeting that still has something to give; false when none is left.
bool ShowNextGreeting() {
    auto& q = GreetQueue();
    while (!q.empty()) {
        const std::string name = q.front();
        q.erase(q.begin());
        if (MenuScene::Offers(name) && UIManager::ShowPanelByName(name)) return true;
    }
    return false;
}

const bool kMenuScenesWired = [] {
    using engine::UiMethods;
    UiMethods::Add<mainMenu>("mainMenu", "playbtn", &mainMenu::playbtn);
    UiMethods::Add<mainMenu>("mainMenu", "ShowExitDialog", &mainMenu::ShowExitDialog);
    UiMethods::Add<mainMenu>("mainMenu", "ShowLogoutDialog", &mainMenu::ShowLogoutDialog);
    UiMethods::Add<mainMenu>("mainMenu", "YesButtonClicked", &mainMenu::YesButtonClicked);
    UiMethods::Add<mainMenu>("mainMenu", "ExitAndLogOff", &mainMenu::ExitAndLogOff);
    UiMethods::Add<mainMenu>("mainMenu", "BtnMoreGame", &mainMenu::BtnMoreGame);
    UiMethods::Add<mainMenu>("mainMenu", "BtnYscl", &mainMenu::BtnYscl);
    UiMethods::Add<mainMenu>("mainMenu", "BtnLogout", &mainMenu::BtnLogout);
    return true;
}();
}  // namespace

void StartScene::Reflect(engine::TypeBuilder&) {}

void StartScene::Start() {
    engine::Time::SetTimeScale(1);
    // Repair has to come before Apply, so that damaged values are back at their defaults when they
    // take effect.
    GameOptions::Repair();
    GameOptions::Apply();
    UIManager::ShowPanel<StartPanel>();
}

void MenuScene::Reflect(engine::TypeBuilder& t) { t.Field("greet", &MenuScene::greet); }

void MenuScene::ResetGreeting() {
    g_greeted = false;
    GreetQueue().clear();
}

bool MenuScene::Offers(const std::string& panel) {
    if (panel == SignPanel::kName) return SignPanel::CanSignToday();
    if (panel == HolidayGiftPanel::kName) return engine::Settings::GetInt("HolidayGiftTimes") != 1;
    return true;
}

void MenuScene::Start() {
    engine::Time::SetTimeScale(1);
    GameOptions::Repair();
    GameOptions::Apply();
    BKMusic::ApplyStored(true);
    UIManager::ShowPanel<MainPanel>();
    // Three dialogs stacked at once hid the menu and each other; they come one by one instead,
    // the one that would have been on top first.
    if (!g_greeted) {
        GreetQueue().clear();
        for (auto it = greet.rbegin(); it != greet.rend(); ++it) GreetQueue().push_back(it->name);
        ShowNextGreeting();
    }
    g_greeted = true;
    ClientIdeSystem::Control(ClientIde::ReqOperate, "1");
}

void MenuScene::Update() {
    if (GreetQueue().empty()) return;
    // Gone to play: what is left waits for no one.
    if (!UIManager::GetPanel<MainPanel>() || UIManager::GetPanel<LoadPanel>()) {
        GreetQueue().clear();
        return;
    }
    // Only over the bare menu, never over a dialog the player opened.
    if (UIManager::OpenPanels().size() == 1) ShowNextGreeting();
}

void GameScene::Reflect(engine::TypeBuilder&) {}

void GameScene::Start() {
    // A game started straight into the world keeps the player's options too.
    GameOptions::Repair();
    GameOptions::Apply();
    // The island plays its own playlist, which follows the same stored switch.
    BKMusic::ApplyStored(false);
    auto begin = [](engine::Ref<GameScene> self) -> engine::Routine {
        // After every start of the scene, so a generated island stands and its seed is saved.
        co_await engine::WaitSeconds{0};
        if (!self) co_return;
        Kestrow::AutoSave::Get().SaveNow("the world scene started");
        co_await engine::WaitSeconds{kReadyDelay};
        if (!self) co_return;
        // The one place the host hears of it: once per start of the world, after its save.
        ClientIdeSystem::Control(ClientIde::ReqOperate, "2");
    };
    StartRoutine(begin(engine::Ref<GameScene>(this)));
}

void FDScene::Reflect(engine::TypeBuilder&) {}
void FDScene::Start() { UIManager::ShowPanel<FDPanel>(); }
void FDYScene::Reflect(engine::TypeBuilder&) {}
void FDYScene::Start() { UIManager::ShowPanel<FDYPanel>(); }

void Loading::Reflect(engine::TypeBuilder&) {}

void Loading::Start() {
    AdShow::AdLoad();
    ClientIdeSystem::Control(ClientIde::iconNative, "0_100");
    auto go = []() -> engine::Routine {
        co_await engine::WaitSeconds{1.5f};
        // The load is requested and not awaited, so the two calls after it don't wait for the menu
        // scene to be ready.
        engine::SceneManager::LoadSceneAsync(LevelManager::kMenuScene);
        AdShow::AdLoadEnd();
        AdShow::AdHome();
    };
    StartRoutine(go());
}

void mainMenu::Reflect(engine::TypeBuilder& t) {
    (void)kMenuScenesWired;
    t.Field("ExitDialog", &mainMenu::ExitDialog)
        .Field("LOGoutDialog", &mainMenu::LOGoutDialog)
        .Field("loadingPanel", &mainMenu::loadingPanel);
}

void mainMenu::playbtn() {
    AdShow::AdStartToGame();
    if (loadingPanel) loadingPanel->SetActive(true);
    AdShow::AdLoad();
    engine::SceneManager::LoadSceneAsync(LevelManager::kWorldScene);
    AdShow::AdLoadEnd();
    // Copied so that the routine has its own Ref, independent of this component.
    engine::Ref<engine::Object> panel = loadingPanel;
    auto later = [](engine::Ref<engine::Object> panel) -> engine::Routine {
        co_await engine::WaitSeconds{8.0f};
        if (panel) panel->SetActive(false);
    };
    // Started on the panel itself, and not at all when there is none. After 8 seconds the panel is
    // switched off if it still exists.
    if (panel) engine::RoutineScheduler::Start(later(panel), panel.get());
}

void mainMenu::ShowExitDialog() {
    if (ExitDialog) ExitDialog->SetActive(true);
    AdShow::AdCom();
}

void mainMenu::ShowLogoutDialog() {
    if (LOGoutDialog) LOGoutDialog->SetActive(true);
    AdShow::AdCom();
}

void mainMenu::YesButtonClicked() { AdShow::AdQuit(); }

void mainMenu::ExitAndLogOff() {
    // Closes both dialogs, so the handler works whichever of them is open.
    if (ExitDialog) ExitDialog->SetActive(false);
    if (LOGoutDialog) LOGoutDialog->SetActive(false);
    AdShow::AdHome();
}

void mainMenu::BtnMoreGame() { AdShow::AdMore(); }
void mainMenu::BtnYscl() { AdShow::AdYscl(); }
void mainMenu::BtnLogout() { AdShow::AdLogout(); }
