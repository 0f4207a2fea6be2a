/*
 * Runs the menu's exit and logout dialogs. Both tell the ad bridge when they open and when they
 * start to hide, and both send a yes to the host through it. They differ in opening: logout
 * appears at once, while exit waits for the host's answer.
 */
#include "kestrow/meta/DialogPanels.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(ExitPanel);
KESTROW_REGISTER_COMPONENT(LogoutPanel);

namespace {
// One initialiser registers the handlers of both classes during static initialisation. The strings
// are separate from the C++ names, so renaming a method does not change them.
const bool kDialogPanelsWired = [] {
    using engine::UiMethods;
    UiMethods::Add<ExitPanel>("ExitPanel", "OnNo", &ExitPanel::OnNo);
    UiMethods::Add<ExitPanel>("ExitPanel", "OnYes", &ExitPanel::OnYes);
    UiMethods::Add<LogoutPanel>("LogoutPanel", "OnNo", &LogoutPanel::OnNo);
    UiMethods::Add<LogoutPanel>("LogoutPanel", "OnYes", &LogoutPanel::OnYes);
    return true;
}();
}  // namespace

void ExitPanel::Reflect(engine::TypeBuilder& t) {
    (void)kDialogPanelsWired;
    BasePanel::Reflect(t);
}

void ExitPanel::ShowPanel() {
    // Nothing shows until the host says the channel has its own exit dialog.
    GetObject()->SetActive(false);
    // The answer may arrive after the panel is gone, so the callback holds a weak handle and
    // checks it.
    engine::Ref<ExitPanel> self(this);
    AdShow::AdQuitFrom([self] {
        if (!self) return;
        AdShow::AdCom();
        self->PanelFadeIn();
    });
}

void ExitPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    // Called as the fade begins, without waiting for the panel to disappear.
    AdShow::AdHome();
}

void ExitPanel::OnNo() {
    UIManager::HidePanel<ExitPanel>();
    PlayButton();
}

void ExitPanel::OnYes() {
    // The dialog is not hidden here; it stays up while the host deals with the request.
    AdShow::AdQuit();
    PlayButton();
}

void LogoutPanel::Reflect(engine::TypeBuilder& t) { BasePanel::Reflect(t); }

void LogoutPanel::ShowPanel() {
    PanelFadeIn();
    AdShow::AdCom();
}

void LogoutPanel::HidePanel(std::function<void()> cb) {
    BasePanel::HidePanel(std::move(cb));
    AdShow::AdHome();
}

void LogoutPanel::OnNo() {
    UIManager::HidePanel<LogoutPanel>();
    PlayButton();
}

void LogoutPanel::OnYes() {
    AdShow::AdLogout();
    PlayButton();
}
