#pragma once
#include <cstddef>  // Image.h uses size_t

#include "engine/core/Image.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class TypeBuilder;
class UiRect;

// Something the interface draws in its element's rectangle. A raycast target takes pointer
// hits over its rectangle; others are seen but let the pointer through.
class UiGraphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycast_target = true;
    // State colour set by a button on its graphic; multiplies `color`.
    Color tint{1, 1, 1, 1};

    static void Reflect(TypeBuilder& t);
    void Awake() override;

    // Triangles in the element's space for a rectangle min..max, rasterised for the given
    // screen pixels per canvas unit.
    virtual void Build(UiGeometry& out, Vec2 min, Vec2 max, float pixels_per_unit) = 0;
    virtual const Image* Texture() const { return nullptr; }
    virtual bool AlphaOnly() const { return false; }

    UiRect* Rect() const;

    void SetColor(const Color& c) { color = c; }
    void SetAlpha(float a) { color.a = a; }

private:
    mutable Ref<UiRect> rect_;
};

}  // namespace engine
