#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "kestrow/data/WeatherData.h"
#include "kestrow/world/sky/WeatherSystem.h"

namespace Kestrow {
namespace {

const bool kRegistered = [] {
    engine::Console::AddStateProvider("weather", [](nlohmann::json& s) {
        WeatherSystem* w = WeatherSystem::Get();
        const WeatherData* current = w ? w->CurrentWeather() : nullptr;
        if (!current) return;
        s["weather"] = current->id;
        s["weather_effect"] = std::string(EnumToString(current->effect));
        s["light_mult"] = current->light_mult;
    });
    return true;
}();

}  // namespace
}  // namespace Kestrow
