/*
 * Two small panels that each hold a caller's action and run it later. TipsPanel shows a reward and
 * runs the action when its button is pressed; LoadPanel runs it when its bar is full. Both run the
 * action before hiding themselves.
 */
#include "kestrow/meta/TipsPanel.h"

#include <algorithm>

#include "engine/core/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiSlider.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(TipsPanel);
KESTROW_REGISTER_COMPONENT(LoadPanel);

namespace {
const bool kTipsPanelWired = [] {
    engine::UiMethods::Add<TipsPanel>("TipsPanel", "OnGet", &TipsPanel::OnGet);
    return true;
}();
// The picture of each tip kind: stamina, bat, slingshot, bow, spear, revive ticket.
constexpr const char* kTipSprites[6] = {"Icon.Energy", "Meta.Bat",   "Meta.Slingshot",
                                        "Meta.Bow",    "Meta.Spear", "Meta.Ticket"};
}  // namespace

void TipsPanel::Reflect(engine::TypeBuilder& t) {
    (void)kTipsPanelWired;
    BasePanel::Reflect(t);
}

void TipsPanel::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}

// Kinds count from 1, so kind 6 takes sprite index 5; any type outside 1 to 6 falls back to 1. A
// new action replaces one that has not run yet.
void TipsPanel::UpdateContext(int type, int count, std::function<void()> cellBack) {
    kind_ = type >= 1 && type <= 6 ? type : 1;
    count_ = count;
    SetText("Form/Count", std::to_string(count));
    if (engine::Object* img = Child("Form/Image"))
        if (auto* i = img->GetComponent<engine::UiImage>()) i->SetSprite(kTipSprites[kind_ - 1]);
    GetAction = std::move(cellBack);
}

void TipsPanel::OnGet() {
    // Taken out of the member before the call, so a second press cannot run it again and an action
    // that sets up the next tip does not have its own wiped.
    auto action = std::move(GetAction);
    GetAction = nullptr;
    if (action) action();
    UIManager::HidePanel<TipsPanel>();
    PlayButton();
}

void LoadPanel::Reflect(engine::TypeBuilder& t) {
    BasePanel::Reflect(t);
    t.Field("speed", &LoadPanel::speed);
}

void LoadPanel::Init() {}

void LoadPanel::ShowPanel() { GetObject()->SetActive(true); }

// With a speed of 0.25 the action runs after four waits, about 0.4 s. If the panel is destroyed
// during a wait, the routine ends without running it.
void LoadPanel::GoMain(std::function<void()> action) {
    AdShow::AdLoad();
    engine::Ref<LoadPanel> self(this);
    auto bar = [](engine::Ref<LoadPanel> self, std::function<void()> action) -> engine::Routine {
        while (self && self->value_ < 1) {
            co_await engine::WaitRealSeconds{0.1f};
            if (!self) co_return;
            self->value_ = std::min(1.0f, self->value_ + self->speed);
            if (auto* s = self->GetObject()->GetComponentInChildren<engine::UiSlider>())
                s->value = self->value_;
        }
        if (action) action();
        UIManager::HidePanel<LoadPanel>();
        AdShow::AdLoadEnd();
    };
    engine::RoutineScheduler::Start(bar(self, std::move(action)), this);
}
