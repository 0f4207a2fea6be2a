#pragma once
#include "engine/scene/Component.h"

namespace engine {

class TypeBuilder;

// Shows a value between min and max by stretching a fill rectangle from the left.
class UiSlider : public Component {
public:
    float value = 0;
    float min_value = 0;
    float max_value = 1;
    Ref<Object> fill;

    static void Reflect(TypeBuilder& t);
    void SetValue(float v);
    float NormalizedValue() const;
    // Applies the value to the fill now; also done every frame.
    void Refresh();
    void Update() override { Refresh(); }
};

}  // namespace engine
