/*
 * Scrolls a content rectangle by changing its anchored_position, in answer to drags, wheel steps
 * or a normalized position. Drags and the wheel go through ScrollBy, which moves first and lets
 * Clamp pull the content back; the normalized setters place it directly. Measurements come from
 * Bounds, which lays both rectangles out anew and gives their edges in the viewport's space, so
 * they take in a change made just before.
 */
#include "engine/ui/UiScrollView.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiScrollView);

void UiScrollView::Reflect(TypeBuilder& t) {
    t.Field("content", &UiScrollView::content)
        .Field("viewport", &UiScrollView::viewport)
        .Field("horizontal", &UiScrollView::horizontal)
        .Field("vertical", &UiScrollView::vertical)
        .Field("scroll_sensitivity", &UiScrollView::scroll_sensitivity);
}

UiRect* UiScrollView::ContentRect() const {
    Object* o = content.get();
    return o ? o->GetComponent<UiRect>() : nullptr;
}

UiRect* UiScrollView::ViewportRect() const {
    Object* o = viewport.get();
    return (o ? o : GetObject())->GetComponent<UiRect>();
}

bool UiScrollView::Bounds(Vec2& cmin, Vec2& cmax, Vec2& vmin, Vec2& vmax) {
    UiRect* c = ContentRect();
    UiRect* v = ViewportRect();
    if (!c || !v) return false;
    c->Recalculate();
    v->Recalculate();
    // Goes from content space up to the canvas root and down into the viewport's space. A flip or
    // half turn can swap the two corners, hence the min and max per axis.
    const UiAffine to_view = v->ToCanvas().Inverse() * c->ToCanvas();
    const Vec2 a = to_view.Apply(c->RectMin()), b = to_view.Apply(c->RectMax());
    cmin = glm::min(a, b);
    cmax = glm::max(a, b);
    vmin = v->RectMin();
    vmax = v->RectMax();
    return true;
}

void UiScrollView::ScrollBy(Vec2 delta) {
    UiRect* c = ContentRect();
    if (!c) return;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    c->anchored_position += delta;
    Clamp();
}

void UiScrollView::Clamp() {
    Vec2 cmin, cmax, vmin, vmax;
    if (!Bounds(cmin, cmax, vmin, vmax)) return;
    Vec2 shift(0);
    for (int axis = 0; axis < 2; ++axis) {
        const float csize = cmax[axis] - cmin[axis], vsize = vmax[axis] - vmin[axis];
        if (csize <= vsize) {
            // Fits: rests at the top (vertical) or left (horizontal) edge.
            shift[axis] = axis == 1 ? vmax[axis] - cmax[axis] : vmin[axis] - cmin[axis];
        } else if (cmin[axis] > vmin[axis]) {
            // Gap at the left or bottom: with the viewport at 0..100 and content at 10..210, the
            // shift is -10.
            shift[axis] = vmin[axis] - cmin[axis];
        } else if (cmax[axis] < vmax[axis]) {
            shift[axis] = vmax[axis] - cmax[axis];
        }
    }
    if (!horizontal) shift.x = 0;
    if (!vertical) shift.y = 0;
    ContentRect()->anchored_position += shift;
}

float UiScrollView::VerticalNormalizedPosition() {
    Vec2 cmin, cmax, vmin, vmax;
    if (!Bounds(cmin, cmax, vmin, vmax)) return 1;
    const float range = (cmax.y - cmin.y) - (vmax.y - vmin.y);
    if (range <= 0) return 1;
    // Content 300 high in a viewport of 100 has a range of 200; with its bottom 50 below the
    // viewport's, the result is 50 / 200 = 0.25.
    return std::clamp((vmin.y - cmin.y) / range, 0.0f, 1.0f);
}

void UiScrollView::SetVerticalNormalizedPosition(float n) {
    Vec2 cmin, cmax, vmin, vmax;
    if (!Bounds(cmin, cmax, vmin, vmax)) return;
    const float range = (cmax.y - cmin.y) - (vmax.y - vmin.y);
    if (range <= 0) return Clamp();
    // At n = 1 the content's bottom sits a full range below the viewport's, which brings the two
    // tops together. The vertical flag is not consulted here.
    const float want_min = vmin.y - std::clamp(n, 0.0f, 1.0f) * range;
    ContentRect()->anchored_position.y += want_min - cmin.y;
}

float UiScrollView::HorizontalNormalizedPosition() {
    Vec2 cmin, cmax, vmin, vmax;
    if (!Bounds(cmin, cmax, vmin, vmax)) return 0;
    const float range = (cmax.x - cmin.x) - (vmax.x - vmin.x);
    // Content that fits rests at the left edge, so this reads 0, while the vertical getter reads
    // 1.
    if (range <= 0) return 0;
    return std::clamp((vmin.x - cmin.x) / range, 0.0f, 1.0f);
}

void UiScrollView::SetHorizontalNormalizedPosition(float n) {
    Vec2 cmin, cmax, vmin, vmax;
    if (!Bounds(cmin, cmax, vmin, vmax)) return;
    const float range = (cmax.x - cmin.x) - (vmax.x - vmin.x);
    if (range <= 0) return Clamp();
    const float want_min = vmin.x - std::clamp(n, 0.0f, 1.0f) * range;
    ContentRect()->anchored_position.x += want_min - cmin.x;
}

void UiScrollView::OnBeginDrag(const UiPointerEvent&) { dragging_ = true; }

void UiScrollView::OnDrag(const UiPointerEvent& e) {
    UiCanvas* canvas = GetObject()->GetComponentInParent<UiCanvas>();
    const float ppu = canvas ? canvas->PixelsPerUnit() : 1;
    // The delta is in screen pixels: at 2 pixels per unit, a 10 pixel drag moves the content 5
    // units.
    ScrollBy(e.delta / ppu);
}

void UiScrollView::OnEndDrag(const UiPointerEvent&) { dragging_ = false; }

void UiScrollView::OnScroll(const UiPointerEvent& e) {
    // Wheel away from the user shows what is above: the content moves down.
    ScrollBy(Vec2(0, -e.wheel * scroll_sensitivity));
}

}  // namespace engine
