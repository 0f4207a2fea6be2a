/*
 * Turns pointer events into a tint on a graphic and into click callbacks. The enter, exit, down
 * and up handlers record hover and press flags and then retint, while a click passes one gate
 * before the code listeners and then the template calls run. Update retints as well, so a change
 * to interactable or to an alpha group above shows without a pointer event.
 */
#include "engine/ui/UiButton.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiCallCodec.h"
#include "engine/ui/UiGraphic.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiButton);

void UiButton::Reflect(TypeBuilder& t) {
    t.Field("interactable", &UiButton::interactable)
        .Field("normal_color", &UiButton::normal_color)
        .Field("highlighted_color", &UiButton::highlighted_color)
        .Field("pressed_color", &UiButton::pressed_color)
        .Field("disabled_color", &UiButton::disabled_color)
        .Field("target_graphic", &UiButton::target_graphic)
        .Field("on_click", &UiButton::calls);
}

bool UiButton::IsInteractable() const {
    if (!interactable) return false;
    // Starts at the button's own object and climbs to the top; one enabled group with interactable
    // off is enough to block it.
    for (const Transform* t = &GetObject()->GetTransform(); t; t = t->Parent())
        for (auto& c : t->GetObject()->Components())
            if (auto* g = dynamic_cast<UiAlphaGroup*>(c.get()); g && g->Enabled() && !g->interactable)
                return false;
    return true;
}

UiGraphic* UiButton::TargetGraphic() const {
    // A live target wins even if it has no UiGraphic: the result is then null and ApplyTint does
    // nothing.
    if (Object* o = target_graphic.get()) return o->GetComponent<UiGraphic>();
    return GetObject()->GetComponent<UiGraphic>();
}

void UiButton::Update() { ApplyTint(); }

// Pressing and sliding off leaves pressed_ true and hovered_ false, which gives normal_color;
// sliding back gives pressed_color again.
void UiButton::ApplyTint() {
    UiGraphic* g = TargetGraphic();
    if (!g) return;
    if (!IsInteractable())
        g->tint = disabled_color;
    else if (pressed_ && hovered_)
        g->tint = pressed_color;
    else if (hovered_ && !pressed_)
        g->tint = highlighted_color;
    else
        g->tint = normal_color;
}

void UiButton::Click() {
    if (!IsInteractable() || !IsActiveAndEnabled()) return;
    on_click();
    // Listeners may deactivate or destroy this button; the calls were wired with it and
    // still run, as a click already happened.
    const std::vector<UiCall> list = calls;
    for (const UiCall& c : list) c.Invoke();
}

void UiButton::OnPointerDown(const UiPointerEvent& e) {
    if (e.button == 0) pressed_ = true;
    ApplyTint();
}

void UiButton::OnPointerUp(const UiPointerEvent&) {
    pressed_ = false;
    ApplyTint();
}

void UiButton::OnPointerEnter(const UiPointerEvent&) {
    hovered_ = true;
    ApplyTint();
}

void UiButton::OnPointerExit(const UiPointerEvent&) {
    hovered_ = false;
    ApplyTint();
}

void UiButton::OnPointerClick(const UiPointerEvent& e) {
    if (e.button == 0) Click();
}

}  // namespace engine
