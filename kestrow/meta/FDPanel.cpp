/*
 * Turns quick taps into a stamina reward. Both panels feed the same Tap, which counts up to
 * btnMax, empties the count and asks for a video whose answer leads to Reward. The first panel
 * drains the count over time and reveals its close button late; the rain panel replaces that
 * update with a countdown and falling bags.
 */
#include "kestrow/meta/FDPanel.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiTweens.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/bridge/ClientIdeSystem.h"
#include "kestrow/meta/BKMusic.h"
#include "kestrow/meta/BrawnManager.h"
#include "kestrow/meta/TipsPanel.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(FDPanel);
KESTROW_REGISTER_COMPONENT(FDYPanel);

namespace {
const bool kFDPanelWired = [] {
    engine::UiMethods::Add<FDPanel>("FDPanel", "OnTap", &FDPanel::OnTap);
    engine::UiMethods::Add<FDPanel>("FDPanel", "OnClose", &FDPanel::OnClose);
    engine::UiMethods::Add<FDYPanel>("FDYPanel", "OnClose", &FDYPanel::OnClose);
    return true;
}();

// There is no English button text because ShowPanel uses "OPEN" for every look.
struct Look {
    const char* zh;
    const char* en;
    const char* button_zh;
};
// The index also picks the child "Form/Look0" to "Form/Look3", so a new entry needs a matching
// child and a wider random range in ShowPanel.
constexpr Look kPresentations[4] = {
    {"连续点击助力打开福袋!", "Quick click to help open the lucky bag!", "打开福袋"},
    {"连续点击助力打开礼盒!", "Quickly click to help open the treasure chest!", "打开礼盒"},
    {"连续点击给气球充气领取道具!", "Quickly inflate the balloon to get items!", "充 气"},
    {"连续点击摇一摇抽取神秘道具!", "Quickly click to get items!", "摇一摇"},
};
}  // namespace

void FDPanel::Reflect(engine::TypeBuilder& t) {
    (void)kFDPanelWired;
    BasePanel::Reflect(t);
    t.Field("closeBtnTime", &FDPanel::closeBtnTime);
    t.Field("btnMax", &FDPanel::btnMax);
}

void FDPanel::ShowPanel() {
    PanelFadeIn();
    presentation_ = engine::Random::Range(0, 4);
    for (int i = 0; i < 4; ++i) SetActive("Form/Look" + std::to_string(i), i == presentation_);
    const Look& p = kPresentations[presentation_];
    SetText("Form/Message", p.en, p.zh);
    SetText("Form/Tap/Label", "OPEN", p.button_zh);
    SetActive("Form/Close", false);
    close_timer_ = closeBtnTime;
}

void FDPanel::Update() {
    float dt = engine::Time::UnscaledDeltaTime();
    // True only on the frame where the timer crosses zero, so the button pops in once.
    // closeBtnTime must be above 0 or the button stays hidden.
    if (close_timer_ > 0 && (close_timer_ -= dt) <= 0) {
        if (engine::Object* c = Child("Form/Close")) {
            c->SetActive(true);
            c->GetTransform().SetLocalScale(engine::Vec3(0));
            engine::UiTweens::Scale(*c, 1.0f, 0.3f).SetRealTime(true);
        }
    }
    decay_timer_ += dt;
    // The count drains in fixed steps of 0.1 per 0.1 seconds, one tap's worth per second at any
    // frame rate. A frame of 0.25 seconds takes two steps and carries about 0.05 over.
    while (decay_timer_ >= 0.1f) {
        decay_timer_ -= 0.1f;
        if (count_ > 0) count_ = std::max(0.0f, count_ - 0.1f);
    }
    // The bar shows a fraction, such as 3 of 5 as 0.6, so btnMax must not be 0.
    if (engine::Object* bar = Child("Form/Bar"))
        if (auto* s = bar->GetComponent<engine::UiSlider>()) s->value = count_ / static_cast<float>(btnMax);
}

void FDPanel::Tap() {
    count_ += 1;
    AdShow::AdvibShort();
    BKMusic::PlaySound(TapSound());
    // Draining makes the tap count inexact: with btnMax 5, five taps spread over 0.8 seconds reach
    // about 4.2 and more are needed.
    if (count_ < static_cast<float>(btnMax)) return;
    count_ = 0;
    // The callback captures nothing and Reward is static, so the reward still works if the panel
    // has gone by then.
    ClientIdeSystem::Control(ClientIde::Video, VideoName(), [](bool) { Reward(); });
}

void FDPanel::OnTap() { Tap(); }

void FDPanel::Reward() {
    engine::Time::SetTimeScale(1);
    int r = engine::Random::Range(0, 6);
    // Six equal rolls give each amount a one in three chance: 0 and 1 give 1, 2 and 3 give 2, 4
    // and 5 give 3.
    int n = r < 2 ? 1 : r < 4 ? 2 : 3;
    // AddBrawns does not stop at BrawnsMax, so 9 stamina plus 3 becomes 12.
    BrawnManager::AddBrawns(n);
    if (TipsPanel* tip = UIManager::ShowPanel<TipsPanel>()) tip->UpdateContext(1, n, nullptr);
}

void FDPanel::OnClose() {
    PlayButton();
    // kName is static and not virtual, so the real type has to be tested to hide the right panel.
    UIManager::HidePanelByName(dynamic_cast<FDYPanel*>(this) ? FDYPanel::kName : kName);
}

void FDYPanel::Reflect(engine::TypeBuilder& t) {
    FDPanel::Reflect(t);
    t.Field("time", &FDYPanel::time);
    t.Field("createSpeed", &FDYPanel::createSpeed);
    t.Field("minDownSpeed", &FDYPanel::minDownSpeed);
    t.Field("maxDownSpeed", &FDYPanel::maxDownSpeed);
}

void FDYPanel::ShowPanel() {
    // FDPanel::ShowPanel is not called, so no look is chosen and no close timer starts.
    PanelFadeIn();
    left_ = time;
    SetText("Form/Countdown", std::to_string(static_cast<int>(left_)));
}

void FDYPanel::Update() {
    // The object stays active during the fade-out, and this keeps the ending from running again on
    // those frames.
    if (ended_) return;
    float dt = engine::Time::UnscaledDeltaTime();
    left_ -= dt;
    // Adding 0.999 rounds up, so 9.2 seconds left reads 10 and the display reaches 0 only at the
    // very end.
    SetText("Form/Countdown", std::to_string(std::max(0, static_cast<int>(left_ + 0.999f))));
    engine::Object* rain = Child("Form/Rain");
    if (left_ <= 0) {
        ended_ = true;
        if (rain)
            for (engine::Transform* b : rain->GetTransform().Children())
                engine::Object::Destroy(b->GetObject());
        UIManager::HidePanel<FDYPanel>();
        return;
    }
    if (!rain) return;
    spawn_timer_ -= dt;
    // The timer starts at 0, so the first bag appears on the first update; at most one is made per
    // frame.
    if (spawn_timer_ <= 0) {
        spawn_timer_ = createSpeed;
        engine::Object* bag = engine::Object::Create("Bag", &rain->GetTransform());
        auto* r = bag->AddComponent<engine::UiRect>();
        r->anchor_min = r->anchor_max = engine::Vec2(engine::Random::Range(0.05f, 0.95f), 1);
        r->size_delta = engine::Vec2(70, 80);
        // Bags start 40 above the top edge and are removed below -1400. That is 1440 units, about
        // 12 seconds at speed 120 and 5.5 at 260.
        r->anchored_position = engine::Vec2(0, 40);
        auto* img = bag->AddComponent<engine::UiImage>();
        img->SetSprite("Panel");
        img->color = engine::Color(0.9f, 0.15f, 0.12f, 1);
        auto* button = bag->AddComponent<engine::UiButton>();
        engine::Ref<FDYPanel> self(this);
        engine::Ref<engine::Object> bag_ref(bag);
        button->on_click.Add(this, [self, bag_ref] {
            if (self && bag_ref) self->OnBag(bag_ref.get());
        });
        bags_.push_back({bag_ref, engine::Random::Range(minDownSpeed, maxDownSpeed)});
    }
    // Dead entries go first, since the loop below uses each handle without checking it.
    std::erase_if(bags_, [](const Bag& b) { return !b.bag || b.bag->IsDestroyed(); });
    for (Bag& b : bags_) {
        auto* r = b.bag->GetComponent<engine::UiRect>();
        r->anchored_position.y -= b.speed * dt;
        if (r->anchored_position.y < -1400) engine::Object::Destroy(b.bag.get());
    }
}

void FDYPanel::OnBag(engine::Object* bag) {
    // A second click on a bag already marked as destroyed does not count as another tap.
    if (!bag || bag->IsDestroyed()) return;
    engine::Object::Destroy(bag);
    Tap();
}
