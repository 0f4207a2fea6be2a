/*
 * Runs a grid of nine one-time boxes whose opened state lives in the settings store, one key per
 * box. Init rebuilds the list of unopened boxes from those keys. The free and the video button
 * both end in DrawRandom, and OpenBox pays the reward, writes the key, takes the box off the list
 * and swaps its cover, so that store, list and screen stay in step.
 */
#include "kestrow/meta/GirdPanel.h"

#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(GirdPanel);

namespace {
using engine::Settings;
const bool kGirdPanelWired = [] {
    engine::UiMethods::Add<GirdPanel>("GirdPanel", "OnFree", &GirdPanel::OnFree);
    engine::UiMethods::Add<GirdPanel>("GirdPanel", "OnVideo", &GirdPanel::OnVideo);
    engine::UiMethods::Add<GirdPanel>("GirdPanel", "OnClose", &GirdPanel::OnClose);
    return true;
}();
std::string GirdPanelKey(int id) { return "GirdBox" + std::to_string(id); }
std::string GirdPanelBoxPath(int id) { return "Form/Boxes/Box" + std::to_string(id); }
}  // namespace

void GirdPanel::Reflect(engine::TypeBuilder& t) {
    (void)kGirdPanelWired;
    BasePanel::Reflect(t);
}
void GirdPanel::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}
void GirdPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}

void GirdPanel::Init() {
    remaining_.clear();
    for (int id = 0; id < 9; ++id) {
        bool opened = Settings::GetInt(GirdPanelKey(id)) == 1;
        if (!opened) remaining_.push_back(id);
        SetActive(GirdPanelBoxPath(id) + "/Cover", !opened);
        SetActive(GirdPanelBoxPath(id) + "/Reward", opened);
    }
    // Decided here from the stored boxes and not changed by later draws. With one box opened 8
    // remain, 8 < 8 is false and free draws are allowed; with two opened 7 remain and a video is
    // needed.
    video_only_ = remaining_.size() < 8;
    RefreshButtons();
}

void GirdPanel::RefreshButtons() {
    // Exactly one of the two buttons is active; a limit of 2 keeps Free up while free_draws_ is 0
    // or 1.
    bool free = !video_only_ && free_draws_ < drawLimitCount;
    SetActive("Form/Free", free);
    SetActive("Form/Video", !free);
}

void GirdPanel::DrawRandom() {
    if (remaining_.empty()) {
        AdShow::AdAlert("恭喜已领取完全部九宫格奖励!",
                        "Congratulations on receiving all the Nine Palaces rewards!");
        return;
    }
    OpenBox(remaining_[engine::Random::Range(0, static_cast<int>(remaining_.size()))]);
}

void GirdPanel::OnFree() {
    PlayButton();
    // Repeats the test behind the button's visibility, so a call that arrives while Free is hidden
    // draws nothing.
    if (video_only_ || free_draws_ >= drawLimitCount) return;
    ++free_draws_;
    DrawRandom();
    RefreshButtons();
}

void GirdPanel::OnVideo() {
    PlayButton();
    // With no box left the video is skipped and DrawRandom just shows its message.
    if (remaining_.empty()) {
        DrawRandom();
        return;
    }
    // The answer may come after the panel is gone, so the callback holds a Ref and tests it before
    // drawing.
    engine::Ref<GirdPanel> self(this);
    ClientIdeSystem::Control(ClientIde::Video, "GirdDraw", true, [self](bool ok) {
        if (!ok) {
            AdShow::AdAlert("进行抽奖失败!", "Failed to draw lottery!");
            return;
        }
        if (self) self->DrawRandom();
    });
}

void GirdPanel::OpenBox(int id) {
    // A bad id or an opened box returns before any payment, so a box can't pay twice.
    if (id < 0 || id > 8 || Settings::GetInt(GirdPanelKey(id)) == 1) return;
    static constexpr int kTickets[] = {100, 200, 300, 400};
    int kind, count;
    // Even ids pay coins and odd ids pay brawns. Box 4 gives kTickets[2] = 300, and box 5 gives (5
    // + 1) / 2 = 3. Box 8 needs its own case, as 8 / 2 = 4 is past the end of the four-entry
    // table.
    if (id % 2 == 0) {
        count = id == 8 ? 2000 : kTickets[id / 2];
        BrawnManager::AddCoins(count);
        kind = 6;
    } else {
        count = (id + 1) / 2;
        BrawnManager::AddBrawns(count);
        kind = 1;
    }
    Settings::SetInt(GirdPanelKey(id), 1);
    Settings::Save();
    std::erase(remaining_, id);
    SetActive(GirdPanelBoxPath(id) + "/Cover", false);
    SetActive(GirdPanelBoxPath(id) + "/Reward", true);
    if (TipsPanel* tip = UIManager::ShowPanel<TipsPanel>()) tip->UpdateContext(kind, count, nullptr);
}

void GirdPanel::OnClose() {
    PlayButton();
    UIManager::HidePanel<GirdPanel>();
}
