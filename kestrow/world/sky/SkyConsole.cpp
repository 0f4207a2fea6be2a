#include <cmath>

#include "engine/console/Console.h"
#include "engine/render/LightComponent.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/WeatherData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/world/sky/TheRender.h"
#include "kestrow/world/sky/TransparentBehindFX.h"
#include "kestrow/world/sky/WeatherSystem.h"

namespace Kestrow {
namespace {

using Json = nlohmann::json;
using engine::ConsoleError;

// {"op": "set_time", "hour": 19}: the clock jumps to that hour of the same day and the light
// is set for it at once, without the fade (for pictures of each time of day).
Json SetTime(const Json& args) {
    if (!args.contains("hour") || !args["hour"].is_number())
        throw ConsoleError("hour must be a number in [0, 24)");
    double hour = args["hour"].get<double>();
    if (!std::isfinite(hour) || hour < 0 || hour >= 24)
        throw ConsoleError("hour must be a number in [0, 24)");
    PlayerData* d = PlayerData::Get();
    if (!d) throw ConsoleError("no game running");
    d->day_time = static_cast<float>(hour);
    if (TheRender* r = TheRender::Get()) r->Snap();
    return Json{{"day_time", d->day_time}};
}

// {"op": "weather", "id": "rain"}: that weather now, as the daily draw would set it.
Json SetWeather(const Json& args) {
    if (!args.contains("id") || !args["id"].is_string()) throw ConsoleError("id must be a weather id");
    WeatherSystem* w = WeatherSystem::Get();
    if (!w || !w->Enabled()) throw ConsoleError("no weather in this scene");
    const WeatherData* weather = w->GetWeather(args["id"].get<std::string>());
    if (!weather) throw ConsoleError("no weather '" + args["id"].get<std::string>() + "' in this scene");
    w->ChangeWeather(weather);
    // It stands for today's draw, so the draw does not replace it before tomorrow.
    if (PlayerData* d = PlayerData::Get()) d->SetCustomInt(w->DayKey(), d->day);
    if (TheRender* r = TheRender::Get()) r->Snap();
    return Json::object();
}

const bool kSkyConsoleRegistered = [] {
    engine::Console::AddStateProvider("weather", [](Json& s) {
        int see = 0;
        for (TransparentBehindFX* fx : TransparentBehindFX::GetAll())
            if (fx->IsSeeThrough()) ++see;
        s["see_through"] = see;
        if (TheRender::Get()) {
            const PlayerData* d = PlayerData::Get();
            Json light{{"daylight", TheRender::Daylight(d ? d->day_time : 12.0f)},
                       {"ambient", engine::RenderSystem::GetWorld().environment.ambient_intensity}};
            if (const engine::LightComponent* sun = TheRender::GetDirectionalLight())
                light["sun"] = sun->intensity;
            s["light"] = light;
        }
        WeatherSystem* w = WeatherSystem::Get();
        const WeatherData* current = w ? w->CurrentWeather() : nullptr;
        if (!current) return;
        s["weather"] = current->id;
        s["weather_effect"] = std::string(EnumToString(current->effect));
        s["light_mult"] = current->light_mult;
    });
    engine::Console::Register("set_time", SetTime);
    engine::Console::Register("weather", SetWeather);
    return true;
}();

}  // namespace
}  // namespace Kestrow
