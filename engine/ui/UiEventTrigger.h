#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class TypeBuilder;

// Raw pointer events of an element as callback lists, for game code that builds its own
// gestures (slots, press feedback).
class UiEventTrigger : public Component, public UiPointerHandler {
public:
    Event<const UiPointerEvent&> on_down, on_up, on_enter, on_exit, on_click;

    static void Reflect(TypeBuilder&) {}
    uint32_t PointerEvents() const override { return kDown | kUp | kEnter | kExit | kClick; }
    void OnPointerDown(const UiPointerEvent& e) override { on_down(e); }
    void OnPointerUp(const UiPointerEvent& e) override { on_up(e); }
    void OnPointerEnter(const UiPointerEvent& e) override { on_enter(e); }
    void OnPointerExit(const UiPointerEvent& e) override { on_exit(e); }
    void OnPointerClick(const UiPointerEvent& e) override { on_click(e); }
};

}  // namespace engine
