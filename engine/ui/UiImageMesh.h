#pragma once
#include "engine/ui/UiGeometry.h"
#include "engine/ui/UiSprite.h"

namespace engine {

enum class UiImageType { Simple, Sliced, Filled };
enum class UiFillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts. Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1.
// Radial: Bottom 0, Right 1, Top 2, Left 3.
using UiFillOrigin = int;

// Builds the triangles of an image in its rectangle (min..max, canvas units).
class UiImageMesh {
public:
    static void Simple(UiGeometry& out, Vec2 min, Vec2 max, const UiSprite* sprite);
    // Corners keep their size; edges and centre stretch. Borders shrink evenly when the
    // rectangle is smaller than they are.
    static void Sliced(UiGeometry& out, Vec2 min, Vec2 max, const UiSprite& sprite);
    static void Filled(UiGeometry& out, Vec2 min, Vec2 max, const UiSprite* sprite, UiFillMethod method,
                       UiFillOrigin origin, float amount, bool clockwise);
};

}  // namespace engine
