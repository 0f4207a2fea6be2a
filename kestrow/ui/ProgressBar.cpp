/*
 * Moves a displayed number towards a target and draws it as an image fill and a text. SetValueRoll
 * sets a target and restarts the clock, and Step, run by Update each frame, blends from
 * start_value to that target. SetValue skips the roll by making start, current and target equal.
 */
#include "kestrow/ui/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(ProgressBar);

void ProgressBar::Reflect(engine::TypeBuilder& t) {
    t.Field("bar_fill", &ProgressBar::bar_fill)
        .Field("bar_text", &ProgressBar::bar_text)
        .Field("max_value", &ProgressBar::max_value)
        .Field("min_value", &ProgressBar::min_value)
        .Field("current_value", &ProgressBar::current_value)
        .Field("target_value", &ProgressBar::target_value);
}

void ProgressBar::Start() { start_value = current_value; }

void ProgressBar::Update() { Step(engine::Time::DeltaTime()); }

void ProgressBar::Step(float dt) {
    // At rest the start follows the current value, so the next roll begins from the number on
    // display.
    if (current_value == target_value) {
        start_value = current_value;
    } else {
        timer += dt;
        // Half the elapsed seconds is the progress, capped at 1. Rolling from 0 to 50, one second
        // gives p = 0.5 and a value of 25.
        float p = std::clamp(timer * 0.5f, 0.0f, 1.0f);
        current_value_float =
            (1 - p) * static_cast<float>(start_value) + p * static_cast<float>(target_value);
        current_value = static_cast<int>(std::nearbyint(current_value_float));
    }
    if (engine::UiImage* fill = bar_fill.get()) fill->SetFillAmount(FillAmount());
    if (engine::UiText* text = bar_text.get()) text->SetText(std::to_string(current_value));
}

float ProgressBar::FillAmount() const {
    // An empty range has nothing to show: an empty bar rather than a division by zero.
    if (max_value == min_value) return 0.0f;
    // The casts keep the fraction: 25 in a range of 0 to 100 gives 0.25, where integer division
    // would give 0.
    return (current_value_float - static_cast<float>(min_value)) / static_cast<float>(max_value - min_value);
}

void ProgressBar::SetValue(int v) {
    target_value = current_value = start_value = v;
    // The fill is computed from the float, and Step does not recompute it at rest, so it must be
    // set here too.
    current_value_float = static_cast<float>(v);
    timer = 0;
}

void ProgressBar::SetValueRoll(int v) {
    target_value = v;
    timer = 0;
}

}  // namespace Kestrow
