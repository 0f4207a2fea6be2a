/*
 * Keeps a number within its limits, shows it as the fill's width and takes new values from the
 * pointer. Code and pointer both go through SetValue, but on_change is raised only on the pointer
 * path.
 */
#include "engine/ui/UiSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiSlider);

void UiSlider::Reflect(TypeBuilder& t) {
    t.Field("value", &UiSlider::value)
        .Field("min_value", &UiSlider::min_value)
        .Field("max_value", &UiSlider::max_value)
        .Field("fill", &UiSlider::fill)
        .Field("interactable", &UiSlider::interactable);
}

void UiSlider::SetValue(float v) {
    // The limits may be given in reverse, and std::clamp needs the lower bound first.
    value = std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
    Refresh();
}

float UiSlider::NormalizedValue() const {
    // Equal limits would divide by zero. Reversed ones work: from 10 to 0, a value of 7.5 gives
    // 0.25.
    if (max_value == min_value) return 0;
    return std::clamp((value - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void UiSlider::Refresh() {
    Object* f = fill.get();
    UiRect* r = f ? f->GetComponent<UiRect>() : nullptr;
    if (!r) return;
    r->anchor_min.x = 0;
    r->anchor_max.x = NormalizedValue();
}

void UiSlider::FollowPointer(Vec2 screen) {
    UiRect* r = GetObject()->GetComponent<UiRect>();
    UiCanvas* canvas = GetObject()->GetComponentInParent<UiCanvas>();
    if (!r || !canvas || !interactable) return;
    const float x0 = canvas->CanvasToScreen(r->ToCanvas().Apply(r->RectMin())).x;
    const float x1 = canvas->CanvasToScreen(r->ToCanvas().Apply(r->RectMax())).x;
    // A bar under one pixel wide gives no usable fraction.
    if (std::abs(x1 - x0) < 1) return;
    // With edges at 100 and 300, a pointer at 150 gives 0.25; beyond the edges it sticks to 0 or
    // 1.
    const float t = std::clamp((screen.x - x0) / (x1 - x0), 0.0f, 1.0f);
    const float before = value;
    SetValue(min_value + t * (max_value - min_value));
    if (value != before) on_change(value);
}

}  // namespace engine
