#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiPointer.h"

namespace engine {

class TypeBuilder;
class UiRect;

// Moves a content rectangle inside a viewport by dragging and the wheel, kept within the
// viewport's edges. The viewport usually carries a UiMask so the rest is clipped.
class UiScrollView : public Component, public UiPointerHandler {
public:
    Ref<Object> content;
    Ref<Object> viewport;  // defaults to this element
    bool horizontal = false;
    bool vertical = true;
    float scroll_sensitivity = 20;  // canvas units per wheel step

    static void Reflect(TypeBuilder& t);

    // 0 bottom (left) .. 1 top (right); 1 when the content fits.
    float VerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);
    float HorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);
    // Moves the content by a canvas-unit offset, then keeps it inside the viewport.
    void ScrollBy(Vec2 delta);
    bool IsDragging() const { return dragging_; }

    uint32_t PointerEvents() const override { return kDrag | kScroll; }
    void OnBeginDrag(const UiPointerEvent& e) override;
    void OnDrag(const UiPointerEvent& e) override;
    void OnEndDrag(const UiPointerEvent& e) override;
    void OnScroll(const UiPointerEvent& e) override;

private:
    // Content and viewport edges in the viewport's space; false without a content.
    bool Bounds(Vec2& cmin, Vec2& cmax, Vec2& vmin, Vec2& vmax);
    void Clamp();
    UiRect* ContentRect() const;
    UiRect* ViewportRect() const;
    bool dragging_ = false;
};

}  // namespace engine
