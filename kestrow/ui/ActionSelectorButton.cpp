/*
 * Ties a menu slot to an SAction: SetButton stores the action, writes its title and shows the
 * slot, and the menus read it back through GetAction when the slot is clicked.
 */
#include "kestrow/ui/ActionSelectorButton.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "kestrow/world/SAction.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(ActionSelectorButton);

void ActionSelectorButton::Reflect(engine::TypeBuilder& t) {
    UISlot::Reflect(t);
    t.Field("title", &ActionSelectorButton::title).Field("highlight", &ActionSelectorButton::highlight);
}

void ActionSelectorButton::Awake() {
    UISlot::Awake();
    if (engine::UiImage* h = highlight.get()) h->SetEnabled(false);
}

void ActionSelectorButton::Update() {
    UISlot::Update();
    // Touches the image only when its state differs from key_hover.
    if (engine::UiImage* h = highlight.get(); h && h->Enabled() != key_hover) h->SetEnabled(key_hover);
}

// A null action still shows the slot, with an empty title.
void ActionSelectorButton::SetButton(const SAction* a) {
    action = a;
    if (engine::UiText* t = title.get()) t->SetText(a ? a->GetTitle() : std::string());
    Show();
}

}  // namespace Kestrow
