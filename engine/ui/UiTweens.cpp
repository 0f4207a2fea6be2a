/*
 * Starts tweens that animate properties of interface objects through the shared TweenManager. Each
 * factory hands the manager a getter, a setter, the end value and the duration, then tags the
 * tween with its target and a property name through SetTarget. The lambdas hold a raw pointer to
 * the target, so they rely on that tag to end the tween with the target. The tween comes back by
 * reference for the caller to configure further.
 */
#include "engine/ui/UiTweens.h"

#include <cmath>

#include "engine/scene/Object.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"

namespace engine {

namespace {
TweenManager& TM() { return TweenManager::Get(); }
}  // namespace

// One number scales all three axes alike: 1.5 becomes (1.5, 1.5, 1.5).
Tween& UiTweens::Scale(Object& o, float to, float duration) { return Scale(o, Vec3(to), duration); }

Tween& UiTweens::Scale(Object& o, const Vec3& to, float duration) {
    Object* p = &o;
    Tween& t = TM().ToVec3([p] { return p->GetTransform().LocalScale(); },
                           [p](const Vec3& v) { p->GetTransform().SetLocalScale(v); }, to, duration);
    t.SetTarget(p, "scale");
    return t;
}

Tween& UiTweens::RotateZ(Object& o, float degrees, float duration) {
    Object* p = &o;
    Tween& t = TM().To(
        [p] {
            // The angle is read from where the rotated x axis points: after a quarter turn it is
            // (0, 1), and atan2(1, 0) gives 90 degrees. The result lies within -180 to 180, so an
            // object turned by 270 starts from -90. The setter writes a pure z rotation, which
            // drops a tilt about x or y.
            const Vec3 x = p->GetTransform().LocalRotation() * Vec3(1, 0, 0);
            return std::atan2(x.y, x.x) * kRad2Deg;
        },
        [p](float deg) { p->GetTransform().SetLocalRotation(math::Euler(0, 0, deg)); }, degrees, duration);
    t.SetTarget(p, "rotation");
    return t;
}

Tween& UiTweens::LocalX(UiRect& r, float to, float duration) {
    UiRect* p = &r;
    Tween& t = TM().To([p] { return p->LocalPosition().x; },
                       [p](float v) {
                           // The position is read afresh at each step and just x is changed, so a
                           // LocalY tween can run on the same rectangle at the same time.
                           Vec3 l = p->LocalPosition();
                           l.x = v;
                           p->SetLocalPosition(l);
                       },
                       to, duration);
    t.SetTarget(p, "x");
    return t;
}

Tween& UiTweens::LocalY(UiRect& r, float to, float duration) {
    UiRect* p = &r;
    Tween& t = TM().To([p] { return p->LocalPosition().y; },
                       [p](float v) {
                           Vec3 l = p->LocalPosition();
                           l.y = v;
                           p->SetLocalPosition(l);
                       },
                       to, duration);
    t.SetTarget(p, "y");
    return t;
}

Tween& UiTweens::AnchoredPosition(UiRect& r, Vec2 to, float duration) {
    UiRect* p = &r;
    // The two-component position travels as a Vec3 with z at 0, and z is dropped again on writing.
    Tween& t = TM().ToVec3([p] { return Vec3(p->anchored_position, 0); },
                           [p](const Vec3& v) { p->anchored_position = Vec2(v); }, Vec3(to, 0), duration);
    t.SetTarget(p, "anchored");
    return t;
}

Tween& UiTweens::Alpha(UiAlphaGroup& g, float to, float duration) {
    UiAlphaGroup* p = &g;
    Tween& t = TM().To([p] { return p->alpha; }, [p](float v) { p->alpha = v; }, to, duration);
    t.SetTarget(p, "alpha");
    return t;
}

Tween& UiTweens::Fill(UiImage& i, float to, float duration) {
    UiImage* p = &i;
    // Progress is written through SetFillAmount, not straight into the field the getter reads.
    Tween& t = TM().To([p] { return p->fill_amount; }, [p](float v) { p->SetFillAmount(v); }, to, duration);
    t.SetTarget(p, "fill");
    return t;
}

Tween& UiTweens::Tint(UiGraphic& g, const Color& to, float duration) {
    UiGraphic* p = &g;
    Tween& t = TM().ToColor([p] { return p->color; }, [p](const Color& c) { p->color = c; }, to, duration);
    t.SetTarget(p, "color");
    return t;
}

Tween& UiTweens::GraphicAlpha(UiGraphic& g, float to, float duration) {
    UiGraphic* p = &g;
    Tween& t = TM().To([p] { return p->color.a; }, [p](float v) { p->color.a = v; }, to, duration);
    // Shares the "color" key with Tint because both write the colour's alpha; under separate keys
    // the two would overwrite each other's alpha while running.
    t.SetTarget(p, "color");
    return t;
}

}  // namespace engine
