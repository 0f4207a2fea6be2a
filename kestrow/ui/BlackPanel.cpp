/*
 * Holds the one current black panel in a global pointer and sets its caption: Awake claims the
 * pointer, ShowText fills the caption before showing, and Hide blanks it.
 */
#include "kestrow/ui/BlackPanel.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiText.h"

namespace Kestrow {
namespace {
BlackPanel* g_black_panel = nullptr;
}

KESTROW_REGISTER_COMPONENT(BlackPanel);

void BlackPanel::Reflect(engine::TypeBuilder& t) {
    UIPanel::Reflect(t);
    t.Field("text", &BlackPanel::text);
}

BlackPanel::~BlackPanel() {
    // Only the current holder clears the pointer, so an old panel that dies after a newer one
    // awoke leaves the newer one registered.
    if (g_black_panel == this) g_black_panel = nullptr;
}

void BlackPanel::Awake() {
    g_black_panel = this;
    UIPanel::Awake();
}

void BlackPanel::OnDestroy() {
    if (g_black_panel == this) g_black_panel = nullptr;
}

BlackPanel* BlackPanel::Get() { return g_black_panel; }

void BlackPanel::ShowText(const std::string& caption, bool instant) {
    if (engine::UiText* t = text.get()) t->SetText(caption);
    Show(instant);
}

void BlackPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    if (engine::UiText* t = text.get()) t->SetText("");
}

}  // namespace Kestrow
