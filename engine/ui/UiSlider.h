#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class TypeBuilder;

// Shows a value between min and max by stretching a fill rectangle from the left. An
// interactable slider also takes the value from the pointer: a press sets it where the pointer
// is along the bar and a drag follows it; on_change tells each new value.
class UiSlider : public Component, public UiPointerHandler {
public:
    float value = 0;
    float min_value = 0;
    float max_value = 1;
    Ref<Object> fill;
    bool interactable = false;
    Event<float> on_change;

    static void Reflect(TypeBuilder& t);
    void SetValue(float v);
    float NormalizedValue() const;
    // Applies the value to the fill now; also done every frame.
    void Refresh();
    void Update() override { Refresh(); }

    uint32_t PointerEvents() const override { return interactable ? kDown | kDrag : 0; }
    void OnPointerDown(const UiPointerEvent& e) override { FollowPointer(e.position); }
    void OnDrag(const UiPointerEvent& e) override { FollowPointer(e.position); }

private:
    void FollowPointer(Vec2 screen);
};

}  // namespace engine
