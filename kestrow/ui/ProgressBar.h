#pragma once
#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
class UiImage;
class UiText;
}  // namespace engine

namespace Kestrow {

// A value bar: the image's fill shows the value between min and max; a roll moves it there over
// 2 seconds. A bar whose max equals its min shows empty.
class ProgressBar : public engine::Component {
public:
    engine::Ref<engine::UiImage> bar_fill;
    engine::Ref<engine::UiText> bar_text;
    int max_value = 100;
    int min_value = 0;
    int target_value = 0;
    int current_value = 0;
    int start_value = 0;
    float current_value_float = 0;
    float timer = 0;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    void SetMax(int v) { max_value = v; }
    void SetMin(int v) { min_value = v; }
    void SetValue(int v);
    void SetValueRoll(int v);

    // The frame step for a frame time (what Update runs).
    void Step(float dt);
    float FillAmount() const;
};

}  // namespace Kestrow
