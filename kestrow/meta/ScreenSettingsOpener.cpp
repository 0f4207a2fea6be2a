/*
 * Handlers for two buttons, bound by name through UiMethods. Both play the button sound and then
 * ask UIManager for a panel, the screen page or the controls page. No state is kept between
 * presses.
 */
#include "kestrow/meta/ScreenSettingsOpener.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"
#include "kestrow/meta/BKMusic.h"
#include "kestrow/meta/ControlsSettingPanel.h"
#include "kestrow/meta/ScreenSettingPanel.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(ScreenSettingsOpener);

namespace {
const bool kScreenSettingsOpenerWired = [] {
    engine::UiMethods::Add<ScreenSettingsOpener>("ScreenSettingsOpener", "Open", &ScreenSettingsOpener::Open);
    engine::UiMethods::Add<ScreenSettingsOpener>("ScreenSettingsOpener", "OpenControls",
                                                 &ScreenSettingsOpener::OpenControls);
    return true;
}();
}  // namespace

// Reading the flag counts as a use of it; there are no fields to register.
void ScreenSettingsOpener::Reflect(engine::TypeBuilder&) { (void)kScreenSettingsOpenerWired; }

void ScreenSettingsOpener::Open() {
    BKMusic::PlaySound("Sounds/Button");
    UIManager::ShowPanel<ScreenSettingPanel>();
}

void ScreenSettingsOpener::OpenControls() {
    BKMusic::PlaySound("Sounds/Button");
    UIManager::ShowPanel<ControlsSettingPanel>();
}
