#pragma once
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

// On a weather effect: rain thickens and its sound rises over `seconds` when it comes, and
// thins and quiets over as long when it goes, instead of switching on and off.
class WeatherFade : public engine::Component {
public:
    float seconds = 2.5f;

    static void Reflect(engine::TypeBuilder& t);
    void Start() override;
    void Update() override;

    // Fades the effect out and removes it afterwards; an effect without a fade goes at once.
    static void FadeOut(engine::Object* fx);
    // 0 silent and dry .. 1 in full.
    float Level() const { return level_; }

private:
    void Apply();
    std::vector<float> rates_, volumes_;
    float level_ = 0;
    bool leaving_ = false, started_ = false;
};

}  // namespace Kestrow
