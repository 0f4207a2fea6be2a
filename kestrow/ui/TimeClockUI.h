#pragma once
#include <string>

#include "engine/core/Trackable.h"
#include "engine/scene/Component.h"

namespace engine {
class TypeBuilder;
class UiImage;
class UiText;
}  // namespace engine

namespace Kestrow {

// The day and the time of day of the saved game, with a dial filling clockwise until noon and
// emptying counter-clockwise after it.
class TimeClockUI : public engine::Component {
public:
    engine::Ref<engine::UiText> day_txt;
    engine::Ref<engine::UiText> time_txt;
    engine::Ref<engine::UiImage> clock_fill;

    static void Reflect(engine::TypeBuilder& t);
    void Update() override;

    // What Update shows for a day and a time of day in hours.
    void Show(int day, float day_time);
    static std::string TimeText(float day_time);
};

}  // namespace Kestrow
