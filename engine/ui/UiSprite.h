#pragma once
#include <string>

#include <cstddef>  // Image.h uses size_t

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace engine {

// A picture in an atlas: its rectangle (pixels, top-left origin), 9-slice borders
// (left, bottom, right, top in pixels) and how many pixels make one canvas unit.
struct UiSprite {
    std::string name;
    const Image* atlas = nullptr;
    float x = 0, y = 0, w = 0, h = 0;
    Vec4 border{0};
    float pixels_per_unit = 1;

    Vec2 NativeSize() const { return Vec2(w, h) / pixels_per_unit; }
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
    // Texture coordinates of a point given as 0..1 across the sprite, (0,0) its bottom-left.
    Vec2 Uv(Vec2 t) const {
        if (!atlas || atlas->width == 0 || atlas->height == 0) return t;
        return Vec2((x + t.x * w) / static_cast<float>(atlas->width),
                    (y + (1 - t.y) * h) / static_cast<float>(atlas->height));
    }
};

}  // namespace engine
