/*
 * Keeps a value within its range and shows it by moving the fill's right anchor, so the fill's
 * width follows at the next layout.
 */
#include "engine/ui/UiSlider.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiRect.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiSlider);

void UiSlider::Reflect(TypeBuilder& t) {
    t.Field("value", &UiSlider::value)
        .Field("min_value", &UiSlider::min_value)
        .Field("max_value", &UiSlider::max_value)
        .Field("fill", &UiSlider::fill);
}

void UiSlider::SetValue(float v) {
    // Ordering the ends first keeps std::clamp valid when min_value exceeds max_value.
    value = std::clamp(v, std::min(min_value, max_value), std::max(min_value, max_value));
    Refresh();
}

float UiSlider::NormalizedValue() const {
    if (max_value == min_value) return 0;
    // A reversed range works too: value 2 from 10 to 0 gives -8 / -10 = 0.8.
    return std::clamp((value - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

void UiSlider::Refresh() {
    Object* f = fill.get();
    UiRect* r = f ? f->GetComponent<UiRect>() : nullptr;
    if (!r) return;
    r->anchor_min.x = 0;
    r->anchor_max.x = NormalizedValue();
}

}  // namespace engine
