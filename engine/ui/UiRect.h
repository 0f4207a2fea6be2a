#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;
class UiAlphaGroup;
class UiCanvas;
class UiGraphic;
class UiMask;
class UiText;

// 2D affine map (column-major 3x3 without the last row): p' = m * p + t.
struct UiAffine {
    glm::mat2 m{1};
    Vec2 t{0};
    Vec2 Apply(Vec2 p) const { return m * p + t; }
    UiAffine operator*(const UiAffine& o) const { return {m * o.m, m * o.t + t}; }
    UiAffine Inverse() const {
        glm::mat2 inv = glm::inverse(m);
        return {inv, -(inv * t)};
    }
};

// The rectangle of an interface element inside its parent's rectangle: anchors (fractions of
// the parent), a pivot (fraction of itself), a position from the anchors and a size beyond
// the anchored span. Scale and rotation (about z) are the object's transform; the layout
// writes the pivot's place in the parent into the transform's local position.
class UiRect : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};
    Vec2 anchor_max{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchored_position{0, 0};
    Vec2 size_delta{100, 100};

    static void Reflect(TypeBuilder& t);

    // Both corners relative to the anchors (left-bottom and right-top).
    Vec2 OffsetMin() const { return anchored_position - size_delta * pivot; }
    Vec2 OffsetMax() const { return anchored_position + size_delta * (Vec2(1) - pivot); }
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    void SetAnchoredPosition(Vec2 p) { anchored_position = p; }
    void SetSizeDelta(Vec2 s) { size_delta = s; }
    // Sets the width or height, keeping the pivot where it is.
    void SetSize(Vec2 size);
    void SetPivot(Vec2 p) { pivot = p; }

    // Size from the current fields (walks up to the canvas).
    Vec2 Size() const;
    // The rectangle in its own space (origin at the pivot), as of the last layout.
    Vec2 RectMin() const { return -pivot * size_; }
    Vec2 RectMax() const { return (Vec2(1) - pivot) * size_; }

    // Local position as the transform holds it: the pivot in the parent's space.
    Vec3 LocalPosition() const;
    void SetLocalPosition(const Vec3& p);
    Vec3 WorldPosition() const;
    void SetWorldPosition(const Vec3& p);

    UiRect* ParentRect() const;
    UiCanvas* Canvas() const;  // the nearest canvas at or above this element

    // Maps this element's space to its canvas root's space (valid after a layout).
    const UiAffine& ToCanvas() const { return to_canvas_; }
    // Lays this element out from the parent's size and its own fields, recomputing the
    // ancestors first; the per-frame pass uses Layout with a known parent.
    void Recalculate();
    void Layout(const UiRect* parent, const UiAffine& parent_to_canvas);
    Vec2 CachedSize() const { return size_; }

    // The interface parts on this element, found once and kept until its components change.
    struct Parts {
        Ref<UiGraphic> graphics[4];
        uint8_t graphic_count = 0;
        Ref<UiAlphaGroup> group;
        Ref<UiMask> mask;
        Ref<UiText> fitting_text;  // a text that sizes this element
        size_t component_count = 0;
        bool built = false;
    };
    const Parts& GetParts();

private:
    Vec2 ParentSize() const;
    Parts parts_;
    Vec2 size_{100, 100};
    UiAffine to_canvas_;
};

}  // namespace engine
