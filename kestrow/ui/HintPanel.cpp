/*
 * Shows one tip at a time on a panel that is made when first needed and reused afterwards.
 * ShowText sets the text and restarts the countdown, Update runs it down, and both the button and
 * the timeout end the tip through Hints rather than hiding the panel here.
 */
#include "kestrow/ui/HintPanel.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiPanels.h"
#include "kestrow/game/Hints.h"
#include "kestrow/ui/CraftUiText.h"
#include "kestrow/ui/TheUI.h"

namespace Kestrow {
namespace {
HintPanel* g_hint_panel = nullptr;

// Registers the click handler by name during static initialisation.
const bool kHintPanelMethods = [] {
    engine::UiMethods::Add<HintPanel>("HintPanel", "OnClickDismiss", &HintPanel::OnClickDismiss);
    return true;
}();

KESTROW_REGISTER_COMPONENT(HintPanel);
}  // namespace

void HintPanel::Reflect(engine::TypeBuilder& t) {
    (void)kHintPanelMethods;
    UIPanel::Reflect(t);
}

void HintPanel::Awake() {
    UIPanel::Awake();
    g_hint_panel = this;
}

void HintPanel::OnDestroy() {
    // Clears the pointer only if it is still this panel's, so a late teardown cannot drop a newer
    // panel. The destructor repeats the check.
    if (g_hint_panel == this) g_hint_panel = nullptr;
}

HintPanel::~HintPanel() {
    if (g_hint_panel == this) g_hint_panel = nullptr;
}

HintPanel* HintPanel::Get() { return g_hint_panel; }

bool HintPanel::ShowText(const std::string& key) {
    HintPanel* p = Get();
    if (!p) {
        TheUI* ui = TheUI::Get();
        if (!ui) return false;
        engine::Transform* parent = ui->GetTransform().Find("GameplayUI/PlayerUI");
        // Without the HUD node the tip hangs directly under the interface root.
        if (!parent) parent = &ui->GetTransform();
        engine::Object* o = engine::UiPanels::Instantiate("UI/HintPanel", parent);
        p = o ? o->GetComponent<HintPanel>() : nullptr;
        if (!p) {
            engine::Log::Warning("The tip panel could not be made (UI/HintPanel)");
            if (o) engine::Object::Destroy(o);
            return false;
        }
    }
    CraftUiText::SetKey(p->GetTransform(), "Text", key);
    p->left_ = kShowSeconds;
    p->Show(false);
    return true;
}

void HintPanel::HideText() {
    if (HintPanel* p = Get(); p && p->IsVisible()) p->Hide(false);
}

bool HintPanel::IsShowing() { return Get() && Get()->IsVisible(); }

void HintPanel::OnClickDismiss() { Hints::Get().Dismiss(); }

void HintPanel::Update() {
    UIPanel::Update();
    // A hidden panel does not count down.
    if (!IsVisible()) return;
    left_ -= engine::Time::UnscaledDeltaTime();
    if (left_ <= 0) Hints::Get().Dismiss();
}

}  // namespace Kestrow
