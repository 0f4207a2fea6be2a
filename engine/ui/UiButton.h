#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiMethods.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class TypeBuilder;
class UiGraphic;

// A clickable element: listeners from code (on_click) and from its template (calls), and a
// tint on its graphic for the normal, hovered, pressed and disabled states. The game's key
// navigation owns the keyboard; buttons react to the pointer only.
class UiButton : public Component, public UiPointerHandler {
public:
    bool interactable = true;
    Color normal_color{1, 1, 1, 1};
    Color highlighted_color{0.96f, 0.96f, 0.96f, 1};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<Object> target_graphic;  // defaults to the graphic on the button's own object
    std::vector<UiCall> calls;   // wired in the template ("on_click")
    Event<> on_click;

    static void Reflect(TypeBuilder& t);
    void Update() override;

    // Own flag and every alpha group above.
    bool IsInteractable() const;
    void SetInteractable(bool v) { interactable = v; }
    // What a completed click does: code listeners, then template calls. Ignored when not interactable.
    void Click();
    bool IsPressed() const { return pressed_; }
    UiGraphic* TargetGraphic() const;

    uint32_t PointerEvents() const override { return kDown | kUp | kEnter | kExit | kClick; }
    void OnPointerDown(const UiPointerEvent& e) override;
    void OnPointerUp(const UiPointerEvent& e) override;
    void OnPointerEnter(const UiPointerEvent& e) override;
    void OnPointerExit(const UiPointerEvent& e) override;
    void OnPointerClick(const UiPointerEvent& e) override;

private:
    void ApplyTint();
    bool pressed_ = false, hovered_ = false;
};

}  // namespace engine
