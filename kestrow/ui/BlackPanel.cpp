#include "kestrow/ui/BlackPanel.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiText.h"

namespace Kestrow {
namespace {
BlackPanel* g_instance = nullptr;
}

KESTROW_REGISTER_COMPONENT(BlackPanel);

void BlackPanel::Reflect(engine::TypeBuilder& t) {
    UIPanel::Reflect(t);
    t.Field("text", &BlackPanel::text);
}

BlackPanel::~BlackPanel() {
    if (g_instance == this) g_instance = nullptr;
}

void BlackPanel::Awake() {
    g_instance = this;
    UIPanel::Awake();
}

void BlackPanel::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

BlackPanel* BlackPanel::Get() { return g_instance; }

void BlackPanel::ShowText(const std::string& caption, bool instant) {
    if (engine::UiText* t = text.get()) t->SetText(caption);
    Show(instant);
}

void BlackPanel::Hide(bool instant) {
    UIPanel::Hide(instant);
    if (engine::UiText* t = text.get()) t->SetText("");
}

}  // namespace Kestrow
