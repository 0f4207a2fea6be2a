/*
 * Fills the launch bar in timed steps, then loads the next scene and hides itself. ShowPanel
 * empties the bar, and Init starts the routine that fills it.
 */
#include "kestrow/meta/StartPanel.h"

#include <algorithm>

#include "engine/core/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSlider.h"
#include "kestrow/bridge/AdShow.h"
#include "kestrow/meta/UIManager.h"

KESTROW_REGISTER_COMPONENT(StartPanel);

void StartPanel::Reflect(engine::TypeBuilder& t) {
    BasePanel::Reflect(t);
    t.Field("speed", &StartPanel::speed).Field("next_scene", &StartPanel::next_scene);
}

void StartPanel::ShowPanel() {
    GetObject()->SetActive(true);
    value_ = 0;
    if (auto* s = GetObject()->GetComponentInChildren<engine::UiSlider>()) s->value = 0;
}

void StartPanel::Init() {
    AdShow::AdLoad();
    // The lambda captures nothing on purpose: it is gone once Init returns, while its parameters
    // live on in the coroutine's own frame.
    auto bar = [](engine::Ref<StartPanel> self) -> engine::Routine {
        // A zero or negative speed in the template would never fill the bar.
        const float step = self->speed > 0.001f ? self->speed : 0.1f;
        while (self && self->value_ < 1) {
            co_await engine::WaitRealSeconds{0.1f};
            if (!self) co_return;
            // The cap ends the loop at exactly 1: a step of 0.3 gives 0.3, 0.6, 0.9, 1, about 0.4
            // s in all.
            self->value_ = std::min(1.0f, self->value_ + step);
            if (auto* s = self->GetObject()->GetComponentInChildren<engine::UiSlider>())
                s->value = self->value_;
        }
        if (!self) co_return;
        engine::SceneManager::LoadScene(self->next_scene);
        UIManager::HidePanel<StartPanel>();
        AdShow::AdLoadEnd();
    };
    engine::RoutineScheduler::Start(bar(engine::Ref<StartPanel>(this)), this);
}
