/*
 * Switches its own object, or a descendant found by path, active or inactive, and registers these
 * actions by name so that a UiCall can reach them.
 */
#include "engine/ui/UiPanelToggle.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiMethods.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiPanelToggle);

namespace {
// The constant exists so that its initialiser registers the methods during static initialisation.
// The names are plain strings and must match what templates write.
const bool kUiPanelToggleMethods = [] {
    UiMethods::Add<UiPanelToggle>("UiPanelToggle", "Show", &UiPanelToggle::Show);
    UiMethods::Add<UiPanelToggle>("UiPanelToggle", "Hide", &UiPanelToggle::Hide);
    UiMethods::Add<UiPanelToggle>("UiPanelToggle", "Toggle", &UiPanelToggle::Toggle);
    UiMethods::Add<UiPanelToggle>("UiPanelToggle", "ShowChild", &UiPanelToggle::ShowChild);
    UiMethods::Add<UiPanelToggle>("UiPanelToggle", "HideChild", &UiPanelToggle::HideChild);
    return true;
}();
}  // namespace

void UiPanelToggle::Show() { GetObject()->SetActive(true); }
void UiPanelToggle::Hide() { GetObject()->SetActive(false); }
void UiPanelToggle::Toggle() { GetObject()->SetActive(!GetObject()->ActiveSelf()); }

// A path that finds nothing is ignored without a message.
void UiPanelToggle::ShowChild(const std::string& path) {
    if (Transform* t = GetObject()->GetTransform().Find(path)) t->GetObject()->SetActive(true);
}

void UiPanelToggle::HideChild(const std::string& path) {
    if (Transform* t = GetObject()->GetTransform().Find(path)) t->GetObject()->SetActive(false);
}

}  // namespace engine
