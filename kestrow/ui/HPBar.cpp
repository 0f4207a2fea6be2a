/*
 * Draws an object's share of hit points and turns the bar along the camera's facing. The owner
 * writes the target fields, through SetTarget or directly, and each Update reads them in Step.
 * Once the target is gone or marked dead, the bar destroys its own object.
 */
#include "kestrow/ui/HPBar.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiImage.h"
#include "kestrow/controls/TheCamera.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(HPBar);

void HPBar::Reflect(engine::TypeBuilder& t) {
    t.Field("fill", &HPBar::fill)
        .Field("canvas_group", &HPBar::canvas_group)
        .Field("bar", &HPBar::bar)
        .Field("fill_bar", &HPBar::fill_bar);
}

void HPBar::Awake() {
    if (!canvas_group) canvas_group = GetComponent<engine::UiAlphaGroup>();
}

void HPBar::Start() {
    if (engine::UiImage* f = fill.get()) f->SetFillAmount(1);
    // Starts hidden, so nothing flashes up before the first Step.
    if (engine::UiAlphaGroup* g = canvas_group.get()) g->alpha = 0;
    if (engine::Object* b = bar.get()) b->SetActive(false);
}

void HPBar::SetTarget(engine::Object* object, int hp, int max_hp) {
    target = object;
    target_hp = hp;
    target_max_hp = max_hp;
}

void HPBar::Update() {
    if (const TheCamera* cam = TheCamera::Get()) {
        const engine::Vec3 front = cam->GetFacingFront();
        // A facing of almost zero length gives no direction to look along, so the old rotation
        // stays.
        if (glm::length(front) > 0.0001f) GetTransform().SetRotation(engine::math::LookRotation(front));
    }
    Step();
}

void HPBar::Step() {
    if (!target || target_dead) {
        engine::Object::Destroy(GetObject());
        return;
    }
    // 30 of 120 points give 0.25. A maximum of zero or less counts as empty, which avoids the
    // division.
    const float amount =
        target_max_hp > 0 ? static_cast<float>(target_hp) / static_cast<float>(target_max_hp) : 0;
    if (engine::UiImage* f = fill.get()) f->SetFillAmount(amount);
    // The 0.999 threshold treats a bar that is full but for rounding as full and hides it.
    if (engine::UiAlphaGroup* g = canvas_group.get()) g->alpha = amount < 0.999f ? 1.0f : 0.0f;
    if (engine::Object* b = bar.get()) b->SetActive(amount < 0.999f);
    if (engine::Object* f = fill_bar.get()) {
        engine::Transform& tr = f->GetTransform();
        engine::Vec3 s = tr.LocalScale();
        // Keeps a sliver of width, as a scale of zero would make the model's transform impossible
        // to invert.
        tr.SetLocalScale({std::max(amount, 0.001f), s.y, s.z});
    }
}

}  // namespace Kestrow
