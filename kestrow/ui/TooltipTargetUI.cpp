/*
 * Opens the shared tooltip once the pointer has rested on an interface element for the set delay.
 * Pointer events only set the hover flag and restart the timer; the per-frame step does the
 * counting and hands size and texts to TooltipPanel. Closing is left to the panel, which watches
 * the pointer and its target itself.
 */
#include "kestrow/ui/TooltipTargetUI.h"

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiEventTrigger.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/ui/TooltipPanel.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(TooltipTargetUI);

void TooltipTargetUI::Reflect(engine::TypeBuilder& t) {
    t.Field("type", &TooltipTargetUI::type)
        .Field("title", &TooltipTargetUI::title)
        .Field("desc", &TooltipTargetUI::desc)
        .Field("icon", &TooltipTargetUI::icon)
        .Field("delay", &TooltipTargetUI::delay)
        .Field("text_size", &TooltipTargetUI::text_size)
        .Field("width", &TooltipTargetUI::width)
        .Field("height", &TooltipTargetUI::height);
}

void TooltipTargetUI::Awake() {
    engine::UiEventTrigger* trigger = GetComponent<engine::UiEventTrigger>();
    if (!trigger) return;  // an element without pointer events is never hovered
    trigger->on_enter.Add(this, [this](const engine::UiPointerEvent&) {
        hover = true;
        hover_timer = 0;
    });
    trigger->on_exit.Add(this, [this](const engine::UiPointerEvent&) { hover = false; });
}

void TooltipTargetUI::Update() {
    // Touch screens have no hover.
    if (TheGame::IsMobile()) return;
    Step(engine::Time::UnscaledDeltaTime());
}

void TooltipTargetUI::Step(float dt) {
    if (!hover) return;
    TooltipPanel* panel = TooltipPanel::Get();
    // The timer rests while this element owns the tooltip but keeps its value, so when the panel
    // hides after a pointer move, the next step reopens it at the new position without a second
    // delay.
    if (!panel || panel->GetTarget() == GetObject()) return;
    hover_timer += dt;
    if (hover_timer < delay) return;
    // The panel is shared and may still have another element's size, so this one's is applied
    // before it is shown.
    panel->SetSize(width, height, text_size);
    panel->Set(GetObject(), title, desc, icon);
}

}  // namespace Kestrow
