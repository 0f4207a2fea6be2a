/*
 * Drives a panel's alpha towards the state last asked for. Show and Hide record the wish in
 * visible, and Update moves the alpha a little each frame until AfterHide can switch the object
 * off. The alpha lives in the alpha group alone, so a reversal in mid-fade carries on from the
 * current value.
 */
#include "kestrow/ui/UIPanel.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiAlphaGroup.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(UIPanel);

void UIPanel::Reflect(engine::TypeBuilder& t) { t.Field("display_speed", &UIPanel::display_speed); }

void UIPanel::Awake() {
    engine::UiAlphaGroup* group = GetComponent<engine::UiAlphaGroup>();
    if (!group) group = GetObject()->AddComponent<engine::UiAlphaGroup>();
    canvas_group = group;
    // A panel that starts inactive runs this step inside its first Show: keep what that Show asked.
    SetAlpha(visible && show_at_once_ ? 1.0f : 0.0f);
}

void UIPanel::Start() {}

void UIPanel::Update() { Fade(engine::Time::DeltaTime()); }

void UIPanel::Fade(float dt) {
    // At speed 4 and steps of 0.1 s the alpha goes 0, 0.4, 0.8 and then 1.2, which the clamp cuts
    // to 1.
    float a = GetAlpha() + (visible ? display_speed : -display_speed) * dt;
    SetAlpha(std::clamp(a, 0.0f, 1.0f));
    if (GetAlpha() < 0.01f && !visible) AfterHide();
}

void UIPanel::Toggle(bool instant) {
    if (visible)
        Hide(instant);
    else
        Show(instant);
}

void UIPanel::Show(bool instant) {
    visible = true;
    // Must be set before SetActive, because Awake may run inside that call and reads it together
    // with visible.
    show_at_once_ = instant || display_speed < 0.01f;
    GetObject()->SetActive(true);
    if (show_at_once_) SetAlpha(1);
    onShow();
}

void UIPanel::Hide(bool instant) {
    visible = false;
    // Even an instant Hide only clears the alpha; the object stays active until the next Fade
    // calls AfterHide, and IsFullyHidden is false until then.
    if (instant || display_speed < 0.01f) SetAlpha(0);
    onHide();
}

void UIPanel::AfterHide() { GetObject()->SetActive(false); }

void UIPanel::SetVisible(bool v) {
    // Acts on changes only, so repeated calls do not raise onShow or onHide again as direct calls
    // to Show and Hide would.
    if (v && !visible) Show(false);
    if (!v && visible) Hide(false);
}

bool UIPanel::IsFullyVisible() const { return visible && GetAlpha() > 0.99f; }
bool UIPanel::IsFullyHidden() const { return !visible && !GetObject()->ActiveSelf(); }

float UIPanel::GetAlpha() const {
    const engine::UiAlphaGroup* g = canvas_group.get();
    return g ? g->alpha : 0.0f;
}

void UIPanel::SetAlpha(float a) {
    if (engine::UiAlphaGroup* g = canvas_group.get()) g->alpha = a;
}

}  // namespace Kestrow
