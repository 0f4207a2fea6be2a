/*
 * Advances an action's progress display and turns it toward the camera once per frame. Update
 * hands the frame time to Step, which either copies manual_value or adds to timer, and SetFill
 * sends the clamped result to the image and the bar, whichever are set. While the game is paused
 * nothing moves, the timer included.
 */
#include "kestrow/ui/ActionProgress.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiImage.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/TheGame.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(ActionProgress);

void ActionProgress::Reflect(engine::TypeBuilder& t) {
    t.Field("fill", &ActionProgress::fill)
        .Field("fill_bar", &ActionProgress::fill_bar)
        .Field("duration", &ActionProgress::duration)
        .Field("manual", &ActionProgress::manual)
        .Field("manual_value", &ActionProgress::manual_value);
}

void ActionProgress::Start() { SetFill(manual ? manual_value : 0); }

void ActionProgress::Update() {
    if (TheGame::IsGamePaused()) return;
    Step(engine::Time::DeltaTime());
}

void ActionProgress::Step(float dt) {
    if (const TheCamera* cam = TheCamera::Get()) {
        engine::Vec3 f = cam->GetFacingFront();
        f.y = 0;
        if (glm::length(f) > 0.001f)
            GetTransform().SetRotation(engine::math::LookRotation(glm::normalize(f), engine::Vec3(0, 1, 0)));
    }
    if (manual) {
        SetFill(manual_value);
        return;
    }
    timer += dt;
    const float ratio = duration > 0 ? timer / duration : 1;
    SetFill(ratio);
    // Strictly above 1, so the full bar is seen first: with duration 2 and steps of 0.5, timer 2.0
    // shows it full and 2.5 destroys the object.
    if (ratio > 1) engine::Object::Destroy(GetObject());
}

void ActionProgress::SetFill(float v) {
    fill_value_ = std::clamp(v, 0.0f, 1.0f);
    if (engine::UiImage* f = fill.get()) f->SetFillAmount(fill_value_);
    if (engine::Object* bar = fill_bar.get()) {
        engine::Vec3 s = bar->GetTransform().LocalScale();
        // The bar's x scale stops at 0.001 and does not reach zero; GetFill still reports 0.
        s.x = std::max(fill_value_, 0.001f);
        bar->GetTransform().SetLocalScale(s);
    }
}

}  // namespace Kestrow
