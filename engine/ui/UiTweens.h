#pragma once
#include "engine/core/Math.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Object;
class UiAlphaGroup;
class UiGraphic;
class UiImage;
class UiRect;

// Tweens on interface properties. Each is keyed to its target and property, so a new tween
// on the same property replaces the running one, and each dies with its target.
class UiTweens {
public:
    static Tween& Scale(Object& o, float to, float duration);
    static Tween& Scale(Object& o, const Vec3& to, float duration);
    // Turn about z in degrees (a wiggle: loop it with yoyo).
    static Tween& RotateZ(Object& o, float degrees, float duration);
    // Local position components (the pivot in the parent's space).
    static Tween& LocalX(UiRect& r, float to, float duration);
    static Tween& LocalY(UiRect& r, float to, float duration);
    static Tween& AnchoredPosition(UiRect& r, Vec2 to, float duration);
    static Tween& Alpha(UiAlphaGroup& g, float to, float duration);
    static Tween& Fill(UiImage& i, float to, float duration);
    static Tween& Tint(UiGraphic& g, const Color& to, float duration);
    static Tween& GraphicAlpha(UiGraphic& g, float to, float duration);
};

}  // namespace engine
