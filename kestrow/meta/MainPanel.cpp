/*
 * Runs the main menu: each button name is bound to a handler, and most handlers play the button
 * sound and open another panel or call the ad bridge. Init asks the host's channel which buttons
 * to show, and Update refreshes the stamina and ticket texts from BrawnManager, which holds the
 * counts. Both play buttons spend stamina first, then hide this panel and hand a static function
 * to the loading bar, so what follows does not depend on the panel. Other code can refresh the
 * texts through the static helpers, which do nothing when the panel is not open.
 */
#include "kestrow/meta/MainPanel.h"

#include "engine/core/Routine.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIde.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/DialogPanels.h"
#include "kestrow/meta/GirdPanel.h"
#include "kestrow/meta/LevelManager.h"
#include "kestrow/meta/MetaClock.h"
#include "kestrow/meta/SavesPanel.h"
#include "kestrow/meta/SettingPanel.h"
#include "kestrow/meta/SignPanel.h"
#include "kestrow/meta/SkinShopPanel.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/TurnPanel_New.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"
#include "kestrow/ui/BlackPanel.h"

KESTROW_REGISTER_COMPONENT(MainPanel);

namespace {
// The bool exists only so that the lambda runs during static initialisation. A new handler needs
// its line here as well as its method, or its name cannot be found.
const bool kMainPanelWired = [] {
    using engine::UiMethods;
    UiMethods::Add<MainPanel>("MainPanel", "OnPlay", &MainPanel::OnPlay);
    UiMethods::Add<MainPanel>("MainPanel", "OnPlay2", &MainPanel::OnPlay2);
    UiMethods::Add<MainPanel>("MainPanel", "OnPrivacy", &MainPanel::OnPrivacy);
    UiMethods::Add<MainPanel>("MainPanel", "OnMore", &MainPanel::OnMore);
    UiMethods::Add<MainPanel>("MainPanel", "OnSetting", &MainPanel::OnSetting);
    UiMethods::Add<MainPanel>("MainPanel", "OnSaves", &MainPanel::OnSaves);
    UiMethods::Add<MainPanel>("MainPanel", "OnExit", &MainPanel::OnExit);
    UiMethods::Add<MainPanel>("MainPanel", "OnLogout", &MainPanel::OnLogout);
    UiMethods::Add<MainPanel>("MainPanel", "OnCoins", &MainPanel::OnCoins);
    UiMethods::Add<MainPanel>("MainPanel", "OnBrawn", &MainPanel::OnBrawn);
    UiMethods::Add<MainPanel>("MainPanel", "OnSign", &MainPanel::OnSign);
    UiMethods::Add<MainPanel>("MainPanel", "OnShop", &MainPanel::OnShop);
    UiMethods::Add<MainPanel>("MainPanel", "OnTurn", &MainPanel::OnTurn);
    UiMethods::Add<MainPanel>("MainPanel", "OnGird", &MainPanel::OnGird);
    UiMethods::Add<MainPanel>("MainPanel", "OnHoliday", &MainPanel::OnHoliday);
    UiMethods::Add<MainPanel>("MainPanel", "OnDebug", &MainPanel::OnDebug);
    return true;
}();
}  // namespace

void MainPanel::Reflect(engine::TypeBuilder& t) {
    (void)kMainPanelWired;
    BasePanel::Reflect(t);
    t.Field("exitPanel", &MainPanel::exitPanel);
}

void MainPanel::ShowPanel() {
    GetObject()->SetActive(true);
    AdShow::AdHome();
}

void MainPanel::HidePanel(std::function<void()> cb) {
    // The object goes inactive at once, before the base class receives the callback.
    GetObject()->SetActive(false);
    BasePanel::HidePanel(std::move(cb));
}

void MainPanel::Init() {
    BrawnManager::FirstLaunch();
    // Level 0 counts as no level yet, so 1 is stored in its place.
    if (LevelManager::Level() == 0) LevelManager::SetLevel(1);
    // The reply may come after the panel is destroyed. The Ref then reads as null and the callback
    // returns, where a captured this would dangle.
    engine::Ref<MainPanel> self(this);
    ClientIdeSystem::RequestChannel(ClientIde::ChannelInfo, [self](const ChannelObj& c) {
        if (!self) return;
        self->SetActive("Form/More", c.moreGames);
        self->SetActive("Form/Privacy", c.ysclBtn);
        // Until the reply arrives exitPanel keeps its earlier value, false by default, and OnExit
        // quits through the host.
        self->exitPanel = c.showExit;
    });
    ChangeCoins();
    ChangeBrawn();
}

void MainPanel::Update() {
    // Regeneration comes before the texts, so a point gained in this frame shows in this frame.
    BrawnManager::Regenerate(MetaClock::Now());
    ChangeBrawn();
    // Tickets also come from panels opened above this one.
    ChangeCoins();
}

void MainPanel::ChangeCoins() { SetText("Form/Tickets", std::to_string(BrawnManager::Coins())); }

void MainPanel::ChangeBrawn() {
    SetText("Form/Stamina",
            std::to_string(BrawnManager::Brawns()) + "/" + std::to_string(BrawnManager::BrawnsMax));
    // The timer shows only while stamina is below the maximum, since nothing is left to regenerate
    // at full.
    SetActive("Form/Timer", BrawnManager::Brawns() < BrawnManager::BrawnsMax);
    SetText("Form/Timer", BrawnManager::TimerText());
}

void MainPanel::RefreshCoins() {
    if (MainPanel* p = UIManager::GetPanel<MainPanel>()) p->ChangeCoins();
}

void MainPanel::RefreshBrawn() {
    if (MainPanel* p = UIManager::GetPanel<MainPanel>()) p->ChangeBrawn();
}

void MainPanel::OnPlay() {
    PlayButton();
    // SpendForPlay both checks and takes the stamina, so it must be called once per press. On
    // false the stamina panel opens and the main panel stays as it is.
    if (!BrawnManager::SpendForPlay()) {
        UIManager::ShowPanel<BrawnPanel>();
        return;
    }
    ChangeBrawn();
    AdShow::AdStartToGame();
    UIManager::HidePanel<MainPanel>();
    // Loading may run its action at once when it gets no bar, so the panel is hidden and the
    // stamina spent before this call.
    LevelManager::Loading(&LevelManager::StartLevel);
}

// Costs the same as OnPlay, but goes on to New instead of the saved game.
void MainPanel::OnPlay2() {
    PlayButton();
    if (!BrawnManager::SpendForPlay()) {
        UIManager::ShowPanel<BrawnPanel>();
        return;
    }
    ChangeBrawn();
    UIManager::HidePanel<MainPanel>();
    // The main panel is gone before the bar is full, so the new game is not its own routine.
    LevelManager::Loading(&MainPanel::New);
}

void MainPanel::New() {
    AdShow::AdInGame();
    // The slot size is cleared before the new game starts, so bought slots do not carry over.
    LevelManager::ResetInventorySize();
    // Without a black panel the fade is skipped, and the new game still starts after the same
    // wait.
    if (Kestrow::BlackPanel* black = Kestrow::BlackPanel::Get()) black->Show(false);
    // The lambda captures nothing on purpose: the routine outlives this function, and captures
    // would live in the lambda object, which is gone by the time the wait ends.
    auto later = []() -> engine::Routine {
        co_await engine::WaitSeconds{1.0f};
        LevelManager::NewGame();
    };
    // The canvas object owns the routine because the main panel is already hidden by now. The
    // canvas must exist when this runs.
    engine::RoutineScheduler::Start(later(), UIManager::Canvas()->GetObject());
}

void MainPanel::OnPrivacy() {
    PlayButton();
    AdShow::AdYscl();
}
void MainPanel::OnMore() {
    PlayButton();
    AdShow::AdMore();
}
void MainPanel::OnSetting() {
    PlayButton();
    UIManager::ShowPanel<SettingPanel>();
}
void MainPanel::OnSaves() {
    PlayButton();
    UIManager::ShowPanel<SavesPanel>();
}
void MainPanel::OnExit() {
    PlayButton();
    // The channel's reply to Init decides between the game's own dialog and the host's.
    if (exitPanel)
        UIManager::ShowPanel<ExitPanel>();
    else
        AdShow::AdQuit();
}
void MainPanel::OnLogout() {
    PlayButton();
    UIManager::ShowPanel<LogoutPanel>();
}
void MainPanel::OnCoins() {
    PlayButton();
    UIManager::ShowPanel<GetCoinsPanel>();
}
void MainPanel::OnBrawn() {
    PlayButton();
    UIManager::ShowPanel<BrawnPanel>();
}
void MainPanel::OnSign() {
    PlayButton();
    // The sign-in, turn and holiday handlers call AdOther before their panel opens; the shop and
    // grid handlers do not.
    AdShow::AdOther();
    UIManager::ShowPanel<SignPanel>();
}
void MainPanel::OnShop() {
    PlayButton();
    UIManager::ShowPanel<SkinShopPanel>();
}
void MainPanel::OnTurn() {
    PlayButton();
    AdShow::AdOther();
    UIManager::ShowPanel<TurnPanel_New>();
}
void MainPanel::OnGird() {
    PlayButton();
    UIManager::ShowPanel<GirdPanel>();
}
void MainPanel::OnHoliday() {
    PlayButton();
    AdShow::AdOther();
    UIManager::ShowPanel<HolidayGiftPanel>();
}
void MainPanel::OnDebug() {
    // Unlike the other handlers, this one plays no button sound and opens nothing; it writes one
    // key and saves.
    engine::Settings::SetString("character_baseball_bat", "baseball_bat");
    engine::Settings::Save();
}
