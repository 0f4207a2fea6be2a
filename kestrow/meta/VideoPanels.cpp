/*
 * Handles the buttons of six small panels and the ad calls around them. A button reaches its
 * method through the name table filled at static initialization. The four panels that offer a
 * reward pass a handler to Video, and the reward is given inside that handler, once it reports
 * success. Handlers can outlive their panel, so they work through UIManager, copied values or a
 * checked Ref rather than a bare this pointer. Panels close through UIManager, which calls their
 * HidePanel.
 */
#include "kestrow/meta/VideoPanels.h"

#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/RewardGrants.h"
#include "kestrow/meta/UIManager.h"
#include "kestrow/player/PlayerCharacterAttribute.h"

KESTROW_REGISTER_COMPONENT(BrawnPanel);
KESTROW_REGISTER_COMPONENT(GetCoinsPanel);
KESTROW_REGISTER_COMPONENT(HolidayGiftPanel);
KESTROW_REGISTER_COMPONENT(AdMsgPanel);
KESTROW_REGISTER_COMPONENT(UnlockPanel);
KESTROW_REGISTER_COMPONENT(MsgPanel);

namespace {
// The lambda runs once during static initialization, and the bool exists to trigger it. Both names
// in each row are plain strings that the compiler does not compare with the method, so a renamed
// method keeps its old string until that is changed too.
const bool kVideoPanelsWired = [] {
    using engine::UiMethods;
    UiMethods::Add<BrawnPanel>("BrawnPanel", "OnVideo", &BrawnPanel::OnVideo);
    UiMethods::Add<BrawnPanel>("BrawnPanel", "OnClose", &BrawnPanel::OnClose);
    UiMethods::Add<GetCoinsPanel>("GetCoinsPanel", "OnVideo", &GetCoinsPanel::OnVideo);
    UiMethods::Add<GetCoinsPanel>("GetCoinsPanel", "OnClose", &GetCoinsPanel::OnClose);
    UiMethods::Add<HolidayGiftPanel>("HolidayGiftPanel", "OnReward", &HolidayGiftPanel::OnReward);
    UiMethods::Add<HolidayGiftPanel>("HolidayGiftPanel", "OnClose", &HolidayGiftPanel::OnClose);
    UiMethods::Add<AdMsgPanel>("AdMsgPanel", "OnOK", &AdMsgPanel::OnOK);
    UiMethods::Add<AdMsgPanel>("AdMsgPanel", "OnNo", &AdMsgPanel::OnNo);
    UiMethods::Add<UnlockPanel>("UnlockPanel", "OnClose", &UnlockPanel::OnClose);
    UiMethods::Add<UnlockPanel>("UnlockPanel", "OnUnlock", &UnlockPanel::OnUnlock);
    UiMethods::Add<MsgPanel>("MsgPanel", "OnClose", &MsgPanel::OnClose);
    return true;
}();

// Every reward video goes out in its test form with the requester's name.
void Video(const char* name, ClientIdeSystem::VideoHandler h) {
    // The handler is taken by value and moved on, so callers can pass a temporary lambda.
    ClientIdeSystem::Control(ClientIde::Video, name, true, std::move(h));
}
}  // namespace

void BrawnPanel::Reflect(engine::TypeBuilder& t) {
    (void)kVideoPanelsWired;
    BasePanel::Reflect(t);
}
void BrawnPanel::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}
void BrawnPanel::HidePanel(std::function<void()> cb) {
    // The callback belongs to the base class from here on. AdHome follows as soon as the base call
    // returns, without waiting for the callback, and no member is touched after that call.
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}
void BrawnPanel::OnVideo() {
    PlayButton();
    // The handler captures nothing, so it does not depend on this panel still being there: if the
    // panel was closed meanwhile, the points are still added and HidePanel finds nothing to do. On
    // failure the panel stays open for another try.
    Video("Brawns", [](bool ok) {
        if (!ok) {
            AdShow::AdAlert("领取体力失败!", "Failed to collect brawns!");
            return;
        }
        BrawnManager::AddBrawns(2);
        UIManager::HidePanel<BrawnPanel>();
        AdShow::AdAlert("恭喜成功领取2体力!", "Congratulations on successfully get 2 brawns!");
    });
}
void BrawnPanel::OnClose() {
    PlayButton();
    UIManager::HidePanel<BrawnPanel>();
}

void GetCoinsPanel::Reflect(engine::TypeBuilder& t) { BasePanel::Reflect(t); }
void GetCoinsPanel::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}
void GetCoinsPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}
void GetCoinsPanel::OnVideo() {
    PlayButton();
    // Works like the handler in BrawnPanel: the ticket is added before the panel is hidden, and a
    // failed video leaves the panel open.
    Video("Coins", [](bool ok) {
        if (!ok) {
            AdShow::AdAlert("领取失败!", "Failed to collect !");
            return;
        }
        BrawnManager::AddCoins(1);
        UIManager::HidePanel<GetCoinsPanel>();
        AdShow::AdAlert("恭喜成功领取1次复活机会!", "Congratulations on successfully get 1 Time To Revive!");
    });
}
void GetCoinsPanel::OnClose() {
    PlayButton();
    UIManager::HidePanel<GetCoinsPanel>();
}

void HolidayGiftPanel::Reflect(engine::TypeBuilder& t) { BasePanel::Reflect(t); }
void HolidayGiftPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}
void HolidayGiftPanel::Refresh() {
    // Only the value 1 means taken; with any other value the button stays usable.
    bool taken = engine::Settings::GetInt("HolidayGiftTimes") == 1;
    SetActive("Form/Reward/VideoIcon", !taken);
    SetText("Form/Reward/Label", taken ? "Rewarded" : "Reward", taken ? "已领取" : "领取");
    SetInteractable("Form/Reward", !taken);
}
void HolidayGiftPanel::OnReward() {
    PlayButton();
    // The gift is one-time: a second press after it was taken asks for nothing.
    if (engine::Settings::GetInt("HolidayGiftTimes") == 1) return;
    // The video may end after the panel is gone, so the handler holds a Ref and tests it before
    // refreshing.
    engine::Ref<HolidayGiftPanel> self(this);
    Video("Draws", [self](bool ok) {
        if (!ok) {
            AdShow::AdAlert("领取失败!", "Reward failed!");
            return;
        }
        // Checked again because two presses can both pass the first check before either video
        // ends. The first handler to succeed sets the flag to 1, and the second then stops here
        // without granting twice.
        if (engine::Settings::GetInt("HolidayGiftTimes") == 1) return;
        RewardGrants::Grant("backpack");
        RewardGrants::Grant("helmet_wood");
        BrawnManager::AddBrawns(5);
        engine::Settings::SetInt("HolidayGiftTimes", 1);
        engine::Settings::Save();
        // The panel stays open after the gift, so its button has to be redrawn as taken. The gift
        // itself does not depend on the panel.
        if (self) self->Refresh();
    });
}
void HolidayGiftPanel::OnClose() {
    PlayButton();
    UIManager::HidePanel<HolidayGiftPanel>();
}

void AdMsgPanel::Reflect(engine::TypeBuilder& t) { BasePanel::Reflect(t); }
void AdMsgPanel::Init() {
    attribute_ = engine::Settings::GetString("AddAttribute1");
    // Time stands still while the question is open. Both answers must set the scale back to 1, so
    // a new way to close this panel has to do so as well.
    engine::Time::SetTimeScale(0);
}
void AdMsgPanel::OnOK() {
    PlayButton();
    // Falls back to the setting when Init stored an empty name. The handler gets its own copy, so
    // neither a later change of the setting nor the end of the panel alters which attribute is
    // refilled.
    std::string attribute = attribute_.empty() ? engine::Settings::GetString("AddAttribute1") : attribute_;
    Video("buy", [attribute](bool ok) {
        if (ok) {
            AdShow::AdAlert("解锁成功", " Unlocked for successfully");
            // The name must match one of the four exactly, including case. Any other text leaves
            // None, and nothing is added; the same holds when no player attributes are found.
            Kestrow::AttributeType type = Kestrow::AttributeType::None;
            if (attribute == "Health") type = Kestrow::AttributeType::Health;
            if (attribute == "Hunger") type = Kestrow::AttributeType::Hunger;
            if (attribute == "Thirst") type = Kestrow::AttributeType::Thirst;
            if (attribute == "Happiness") type = Kestrow::AttributeType::Happiness;
            auto* a = engine::Object::FindObjectOfType<Kestrow::PlayerCharacterAttribute>();
            if (a && type != Kestrow::AttributeType::None) a->AddAttribute1(type, 100);
        } else {
            AdShow::AdAlert("奖励获取失败", "Watch videos to earn rewards");
        }
        // Runs after success and failure alike, so time stays stopped for the whole video and
        // resumes with its result.
        engine::Time::SetTimeScale(1);
        UIManager::HidePanel<AdMsgPanel>();
    });
}
void AdMsgPanel::OnNo() {
    PlayButton();
    engine::Time::SetTimeScale(1);
    AdShow::AdInGame();
    UIManager::HidePanel<AdMsgPanel>();
}

void UnlockPanel::Reflect(engine::TypeBuilder& t) { BasePanel::Reflect(t); }
void UnlockPanel::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}
void UnlockPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}
void UnlockPanel::OnClose() {
    PlayButton();
    UIManager::HidePanel<UnlockPanel>();
}

void MsgPanel::Reflect(engine::TypeBuilder& t) { BasePanel::Reflect(t); }
void MsgPanel::ShowPanel() {
    PanelFadeIn();
    // A default text. UIManager calls ShowPanel before it returns the panel, so a SendMsg on the
    // returned pointer comes later and replaces it.
    SetText("Form/Message", "Success", "保存成功");
}
void MsgPanel::SendMsg(const std::string& msg, float) { SetText("Form/Message", msg); }
void MsgPanel::OnClose() {
    PlayButton();
    AdShow::AdInGame();
    UIManager::HidePanel<MsgPanel>();
}
