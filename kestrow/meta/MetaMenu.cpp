/*
 * Keeps the stamina economy running while the menu is open and turns its button presses into
 * panels or a change of scene. Start prepares the first launch before any text is filled, then
 * every Update regenerates stamina from MetaClock and writes the texts again. Balances live in
 * BrawnManager, so this component holds no copy that could fall behind after a panel changes them.
 */
#include "kestrow/meta/MetaMenu.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiText.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/GirdPanel.h"
#include "kestrow/meta/MetaClock.h"
#include "kestrow/meta/SignPanel.h"
#include "kestrow/meta/TurnPanel_New.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/meta/VideoPanels.h"

KESTROW_REGISTER_COMPONENT(MetaMenu);

namespace {
// The strings are the names the handlers are registered under, so they must stay in step with
// whatever looks them up.
const bool kWired = [] {
    using engine::UiMethods;
    UiMethods::Add<MetaMenu>("MetaMenu", "Play", &MetaMenu::Play);
    UiMethods::Add<MetaMenu>("MetaMenu", "OpenBrawn", &MetaMenu::OpenBrawn);
    UiMethods::Add<MetaMenu>("MetaMenu", "OpenCoins", &MetaMenu::OpenCoins);
    UiMethods::Add<MetaMenu>("MetaMenu", "OpenTurn", &MetaMenu::OpenTurn);
    UiMethods::Add<MetaMenu>("MetaMenu", "OpenSign", &MetaMenu::OpenSign);
    UiMethods::Add<MetaMenu>("MetaMenu", "OpenGird", &MetaMenu::OpenGird);
    UiMethods::Add<MetaMenu>("MetaMenu", "OpenHoliday", &MetaMenu::OpenHoliday);
    return true;
}();

// Fills both language fields with the same value, since numbers need no translation. A child that
// is absent or has no UiText is passed over.
void Text(engine::Object* root, const char* child, const std::string& s) {
    engine::Transform* t = root->GetTransform().Find(child);
    auto* text = t ? t->GetObject()->GetComponent<engine::UiText>() : nullptr;
    if (!text) return;
    text->text = s;
    text->text_zh = s;
}
}  // namespace

void MetaMenu::Reflect(engine::TypeBuilder& t) {
    (void)kWired;
    t.Field("scene", &MetaMenu::scene);
}

void MetaMenu::Start() {
    BrawnManager::FirstLaunch();
    ClientIdeSystem::Control(ClientIde::ReqOperate, "1");
    RefreshTexts();
}

void MetaMenu::Update() {
    // Regeneration comes first, so a point gained in this frame is already in the texts. Taking
    // the time from MetaClock means a clock set by a script drives stamina as well.
    BrawnManager::Regenerate(MetaClock::Now());
    RefreshTexts();
}

void MetaMenu::RefreshTexts() {
    Text(GetObject(), "Stamina",
         std::to_string(BrawnManager::Brawns()) + "/" + std::to_string(BrawnManager::BrawnsMax));
    Text(GetObject(), "Tickets", std::to_string(BrawnManager::Coins()));
    // The timer shows only while there is something to wait for; at the maximum it is hidden.
    bool below = BrawnManager::Brawns() < BrawnManager::BrawnsMax;
    if (engine::Transform* t = GetObject()->GetTransform().Find("Timer")) t->GetObject()->SetActive(below);
    Text(GetObject(), "Timer", BrawnManager::TimerText());
}

void MetaMenu::Play() {
    // One call both checks and takes the stamina. When it returns false, neither the ad call nor
    // the scene change happens and the stamina panel opens instead.
    if (!BrawnManager::SpendForPlay()) {
        UIManager::ShowPanel<BrawnPanel>();
        return;
    }
    AdShow::AdStartToGame();
    Kestrow::TheGame::GoToScene(scene);
}

void MetaMenu::OpenBrawn() { UIManager::ShowPanel<BrawnPanel>(); }
void MetaMenu::OpenCoins() { UIManager::ShowPanel<GetCoinsPanel>(); }
void MetaMenu::OpenTurn() {
    AdShow::AdOther();
    UIManager::ShowPanel<TurnPanel_New>();
}
void MetaMenu::OpenSign() {
    AdShow::AdOther();
    UIManager::ShowPanel<SignPanel>();
}
void MetaMenu::OpenGird() { UIManager::ShowPanel<GirdPanel>(); }
void MetaMenu::OpenHoliday() {
    AdShow::AdOther();
    UIManager::ShowPanel<HolidayGiftPanel>();
}
