/*
 * Drives a fill indicator that turns with the camera and removes its own object when its time is
 * up. Update hands the frame time to Step, which takes the fill from the timer or from
 * manual_value, and ShowFill copies it to the image and the bar, whichever are set.
 */
#include "kestrow/world/actions/ActionProgress.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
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

void ActionProgress::Update() {
    if (TheGame::IsGamePaused()) return;
    Step(engine::Time::DeltaTime());
}

void ActionProgress::Step(float dt) {
    if (TheCamera* cam = TheCamera::Get()) {
        engine::Vec3 front = cam->GetFacingFront();
        front.y = 0;
        // A camera looking straight down leaves almost no length once y is dropped, and a zero
        // vector cannot be normalized, so the last rotation is kept.
        if (glm::length(front) > 0.01f)
            GetTransform().SetRotation(engine::math::LookRotation(glm::normalize(front)));
    }
    // In manual mode the timer stands still and the indicator does not remove itself.
    if (manual) {
        fill_amount_ = manual_value;
        ShowFill();
        return;
    }
    timer += dt;
    float ratio = duration > 0 ? timer / duration : 1.0f;
    fill_amount_ = ratio;
    ShowFill();
    // With a duration of 2, a timer of 0.5 shows 0.25. At exactly 2 the full bar is still shown,
    // and the next step past it removes the object.
    if (ratio > 1) engine::Object::Destroy(GetObject());
}

void ActionProgress::ShowFill() {
    float shown = std::clamp(fill_amount_, 0.0f, 1.0f);
    if (engine::UiImage* image = fill.get()) image->SetFillAmount(shown);
    if (engine::Object* bar = fill_bar.get()) {
        engine::Vec3 s = bar->GetTransform().LocalScale();
        // The floor keeps the x scale above zero, since a zero scale would make the transform
        // impossible to invert.
        s.x = std::max(shown, 0.001f);
        bar->GetTransform().SetLocalScale(s);
    }
}

}  // namespace Kestrow
